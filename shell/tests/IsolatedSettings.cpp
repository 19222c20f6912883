// Test mode sends every process's settings to one shared folder under the
// home folder; test programs running side by side would then see each other's
// keys. This program keeps its settings in a temporary folder of its own.
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
class IsolatedSettings : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, m_folder.path());
    }

private:
    QTemporaryDir m_folder;
};

[[maybe_unused]] ::testing::Environment* const g_isolatedSettings =
    ::testing::AddGlobalTestEnvironment(new IsolatedSettings);
}
