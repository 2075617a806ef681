#pragma once

#include <QTranslator>

#include <memory>
#include <string>
#include <vector>

// Qt's own dialogs (colour, font, file, print) and the buttons Qt words itself speak the
// program's language through Qt's translations (Debian's qt6-translations-l10n), which follow
// the language file in use.

namespace kaln {

class QtTranslations {
  public:
    // Installs Qt's translations for `language` ("es"), in place of those installed before;
    // "en" or a language Qt has no translations for leaves Qt's own English. False when
    // translations for the language were wanted but not found.
    bool follow(const std::string& language);
    const std::string& language() const { return language_; }

  private:
    std::vector<std::unique_ptr<QTranslator>> installed_;
    std::string language_ = "en";
};

} // namespace kaln
