// One offscreen application object for the test programs of the device dialogs and the
// Divo-Zovavez pages, with the program's settings in a temporary folder (the tests that start the
// whole program write them), never the user's.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace {

QtMessageHandler g_standardMessages = nullptr;

// The offscreen platform cannot do everything a window system does; it says so on every window.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("propagateSizeHints"))) return;
    if (g_standardMessages) g_standardMessages(type, context, message);
}

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        g_standardMessages = qInstallMessageHandler(QuietMessages);
        settingsDir_ = std::make_unique<QTemporaryDir>();
        UseSmallScreen();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_->path());
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override {
        app_.reset();
        settingsDir_.reset();
    }

private:
    // The offscreen screen is the size of a small notebook's (1280x800), the least the windows
    // must fit.
    void UseSmallScreen() {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (!platform.isEmpty() && platform != "offscreen") return;
        const QString config = settingsDir_->filePath("screen.json");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.write(R"({"screens": [{"name": "notebook", "x": 0, "y": 0, "width": 1280,
                        "height": 800, "logicalDpi": 96, "dpr": 1}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    }

    int argc_ = 1;
    char arg0_[11] = "zk_qt_test";
    char* argv_[2] = {arg0_, nullptr};
    std::unique_ptr<QTemporaryDir> settingsDir_;
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
