#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "document/construction.h"
#include "model/elements/compounds.h"
#include "model/font_record.h"

// The per-user preferences: a fixed default for every value and the current value, read once
// from a settings store at start and written back once at exit.

namespace kaln {

// Where the values live: groups ("Settings", "Last Dir", "Recent Files", "ControlBars") of
// named numbers, strings and byte strings. A read gives nothing when the value is missing or
// is not of the type asked for.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual std::optional<int64_t> readNumber(const std::string& group,
                                              const std::string& name) const = 0;
    virtual std::optional<std::string> readString(const std::string& group,
                                                  const std::string& name) const = 0;
    virtual std::optional<std::vector<uint8_t>> readBytes(const std::string& group,
                                                          const std::string& name) const = 0;
    virtual void writeNumber(const std::string& group, const std::string& name, int64_t value) = 0;
    virtual void writeString(const std::string& group, const std::string& name,
                             const std::string& value) = 0;
    virtual void writeBytes(const std::string& group, const std::string& name,
                            std::span<const uint8_t> value) = 0;
    // Removes the group and every value in it.
    virtual void removeGroup(const std::string& group) = 0;
};

// A store in memory: for tests, and for programs that keep no settings.
class MemorySettingsStore final : public SettingsStore {
  public:
    using Value = std::variant<int64_t, std::string, std::vector<uint8_t>>;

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

    const std::map<std::string, Value>& values() const { return values_; }
    bool contains(const std::string& group, const std::string& name) const {
        return values_.count(group + "/" + name) != 0;
    }

  private:
    const Value* find(const std::string& group, const std::string& name) const;
    std::map<std::string, Value> values_; // "group/name"
};

inline constexpr char SETTINGS_GROUP[] = "Settings";
inline constexpr char LAST_DIR_GROUP[] = "Last Dir";
inline constexpr char RECENT_FILES_GROUP[] = "Recent Files";
inline constexpr char BAR_STATE_GROUP[] = "ControlBars";
inline constexpr char BAR_STATE_NAME[] = "ControlBar";
// The unnamed value of "Last Dir".
inline constexpr char LAST_DIR_NAME[] = "Default";

inline constexpr std::size_t APPEARANCE_RECORD_SIZE = 20;
inline constexpr std::size_t FONT_RECORD_SIZE = 64;
// The language name's buffer, its terminating zero included.
inline constexpr std::size_t SETTINGS_PATH_SIZE = 260;
inline constexpr std::size_t STORED_APPEARANCE_RECORDS = 14;
inline constexpr std::size_t APPEARANCE_RECORDS = 18;
inline constexpr std::size_t MAX_STORED_RECENT_FILES = 10;
// Only the largest number of decimals the options offer.
inline constexpr int32_t MAX_OPTION_DECIMALS = 8;

// The value names of appearance records 1 to 14, in record order.
extern const std::array<const char*, STORED_APPEARANCE_RECORDS> APPEARANCE_VALUE_NAMES;

// A font and the colour of what it writes.
struct ColouredFont {
    FontRecord font;
    uint32_t colour = 0;
    friend bool operator==(const ColouredFont&, const ColouredFont&) = default;
};

// The main window's normal-position rectangle and its show state (1 normal, 3 maximized,
// 5 shown).
struct WindowPlacement {
    int32_t top = 10;
    int32_t left = 10;
    int32_t bottom = 500;
    int32_t right = 700;
    int32_t showState = 3;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

struct SettingsValues {
    WindowPlacement window;
    std::string language;          // "Language": the language file in use
    uint32_t backgroundColour = 0; // "ndBckCol"
    uint32_t hiddenColour = 0x0000BEBE;
    uint32_t selectionColour = 0x00FFAAAA;
    uint32_t listBackground = 0x00FFFFFF;                      // "LCBckCol"
    ColouredFont listFont;                                     // "FontLC"
    ColouredFont messageFont;                                  // "FontMC"
    int32_t adaptMessageColour = 1;                            // "adapMC"
    int32_t antialiasing = 0;                                  // "AntiAliasing"
    int32_t decimals = 2;                                      // "ndec_nn"
    std::array<ElementStyle, APPEARANCE_RECORDS> appearance{}; // by ElementKind
    ColouredFont textFont;                                     // "FontEG_txt"
    ColouredFont numberFont;                                   // "FontEG_num"
    ColouredFont nameFont; // "Font_nom": label font and colour of new constructions
    std::string lastDirectory;
    std::vector<std::string> recentFiles;
    // The tool bars' and the list pane's layout, as the window layer encodes it.
    std::vector<uint8_t> barState;
    // "WebPage": the project's page that the web-page command opens.
    std::string webPage;

    // The built-in values.
    static SettingsValues builtIn();
};

// Font records and appearance records as they are stored, byte for byte.
std::vector<uint8_t> encodeFontRecord(const ColouredFont& font);
std::optional<ColouredFont> decodeFontRecord(std::span<const uint8_t> bytes);
std::vector<uint8_t> encodeAppearanceRecord(const ElementStyle& style);
std::optional<ElementStyle> decodeAppearanceRecord(std::span<const uint8_t> bytes);

class AppSettings {
  public:
    AppSettings() : defaults_(SettingsValues::builtIn()), current_(defaults_) {}

    const SettingsValues& defaults() const { return defaults_; }
    const SettingsValues& current() const { return current_; }
    SettingsValues& current() { return current_; }

    // Current := defaults, then every value the store holds with the right type and size.
    void load(const SettingsStore& store);
    // Writes every value; "Recent Files" is replaced as a whole.
    void save(SettingsStore& store) const;

    // What a new construction copies.
    DocumentDefaults documentDefaults() const;

  private:
    SettingsValues defaults_;
    SettingsValues current_;
};

} // namespace kaln
