#include <QSettings>

#include "platform/Settings.h"

namespace platform {

namespace {

class QtSettings final : public Settings {
public:
    explicit QtSettings(const std::function<void(const std::string&)>& report)
        : m_store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("sntp-clock"),
                  QStringLiteral("sntp-clock"))
    {
        if (m_store.status() != QSettings::NoError) {
            report(m_store.fileName().toStdString() + ": unreadable; the defaults are used");
            m_readable = false;
        }
    }

    std::optional<std::string> Read(const std::string& key) override
    {
        const QVariant value = m_store.value(QString::fromStdString(key));
        if (!m_readable || !value.isValid() || !value.canConvert<QString>()) {
            return std::nullopt;
        }
        return value.toString().toStdString();
    }

    BOOL WriteAll(const std::vector<std::pair<std::string, std::string>>& values) override
    {
        for (const auto& [key, value] : values) {
            m_store.setValue(QString::fromStdString(key), QString::fromStdString(value));
        }
        m_store.sync();
        return m_store.status() == QSettings::NoError;
    }

private:
    QSettings m_store;
    bool m_readable = true;
};

}  // namespace

std::unique_ptr<Settings> OpenSettings(const std::function<void(const std::string&)>& report)
{
    return std::make_unique<QtSettings>(report);
}

}  // namespace platform
