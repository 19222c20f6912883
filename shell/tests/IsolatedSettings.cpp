// Test processes run side by side, and Qt's test mode gives all of them one
// per-user settings file: each process of these tests gets a settings folder
// of its own.
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{
class IsolatedSettings : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_pFolder = std::make_unique<QTemporaryDir>();
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, m_pFolder->path());
    }
    void TearDown() override { m_pFolder.reset(); }

private:
    std::unique_ptr<QTemporaryDir> m_pFolder;
};

const ::testing::Environment* const g_settings = ::testing::AddGlobalTestEnvironment(new IsolatedSettings);
}
