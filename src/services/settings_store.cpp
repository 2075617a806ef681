/*
 * Keeps numbers, strings and byte arrays in QSettings, each under a group and a name. Reads share
 * one lookup and then check the stored type, so a missing or unfitting entry gives no value
 * instead of a default. Writes change the settings in memory, and QSettings brings them to disk
 * later or on a sync.
 */
#include "services/settings_store.h"

namespace kaln {

namespace {

// Group "View" and name "Zoom" give "View/Zoom"; QSettings takes the slash as its group separator,
// which lets removeGroup drop a group whole.
QString keyOf(const std::string& group, const std::string& name) {
    return QString::fromStdString(group) + QLatin1Char('/') + QString::fromStdString(name);
}

bool isBytes(const QVariant& v) {
    return v.typeId() == QMetaType::QByteArray;
}

} // namespace

QtSettingsStore::QtSettingsStore()
    : settings_(QStringLiteral("KALN"), QStringLiteral("KALN 3D 2")) {}

QtSettingsStore::QtSettingsStore(const QString& iniFile)
    : settings_(iniFile, QSettings::IniFormat) {}

QVariant QtSettingsStore::value(const std::string& group, const std::string& name) const {
    return settings_.value(keyOf(group, name));
}

std::optional<int64_t> QtSettingsStore::readNumber(const std::string& group,
                                                   const std::string& name) const {
    const QVariant v = value(group, name);
    // Byte arrays are refused here because QVariant would turn one holding the digits "12" into a
    // number. Text passes, since an INI file gives numbers back as strings.
    if (!v.isValid() || isBytes(v))
        return std::nullopt;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<int64_t>(n);
}

std::optional<std::string> QtSettingsStore::readString(const std::string& group,
                                                       const std::string& name) const {
    const QVariant v = value(group, name);
    if (!v.isValid() || isBytes(v) || !v.canConvert<QString>())
        return std::nullopt;
    return v.toString().toStdString();
}

std::optional<std::vector<uint8_t>> QtSettingsStore::readBytes(const std::string& group,
                                                               const std::string& name) const {
    const QVariant v = value(group, name);
    // A missing entry is an invalid variant, whose type is not QByteArray, so this test covers it
    // too.
    if (!isBytes(v))
        return std::nullopt;
    const QByteArray bytes = v.toByteArray();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void QtSettingsStore::writeNumber(const std::string& group, const std::string& name,
                                  int64_t value) {
    settings_.setValue(keyOf(group, name), static_cast<qlonglong>(value));
}

void QtSettingsStore::writeString(const std::string& group, const std::string& name,
                                  const std::string& value) {
    settings_.setValue(keyOf(group, name), QString::fromStdString(value));
}

void QtSettingsStore::writeBytes(const std::string& group, const std::string& name,
                                 std::span<const uint8_t> value) {
    settings_.setValue(keyOf(group, name), QByteArray(reinterpret_cast<const char*>(value.data()),
                                                      static_cast<qsizetype>(value.size())));
}

void QtSettingsStore::removeGroup(const std::string& group) {
    // Removes the key of this name and those below it; an empty name would clear the whole store.
    settings_.remove(QString::fromStdString(group));
}

} // namespace kaln
