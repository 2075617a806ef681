#pragma once

#include <QSettings>

#include "document/app_settings.h"

// The settings store of the desktop program: QSettings under "KALN/KALN 3D 2", or a file of
// that format for tests.

namespace kaln {

class QtSettingsStore final : public SettingsStore {
  public:
    // The user's own settings of the program.
    QtSettingsStore();
    // A settings file of the given path, in INI format.
    explicit QtSettingsStore(const QString& iniFile);

    std::optional<int64_t> readNumber(const std::string& group,
                                      const std::string& name) const override;
    std::optional<std::string> readString(const std::string& group,
                                          const std::string& name) const override;
    std::optional<std::vector<uint8_t>> readBytes(const std::string& group,
                                                  const std::string& name) const override;
    void writeNumber(const std::string& group, const std::string& name, int64_t value) override;
    void writeString(const std::string& group, const std::string& name,
                     const std::string& value) override;
    void writeBytes(const std::string& group, const std::string& name,
                    std::span<const uint8_t> value) override;
    void removeGroup(const std::string& group) override;

    QSettings& settings() { return settings_; }
    void sync() { settings_.sync(); }

  private:
    QVariant value(const std::string& group, const std::string& name) const;
    mutable QSettings settings_;
};

} // namespace kaln
