// One offscreen application object for the device dialog tests.

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace {

// Keeps one QApplication alive for the whole test run; a QT_QPA_PLATFORM that is already set wins
// over the offscreen default.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    // QApplication refers to argc and argv for as long as it lives, so they are members declared
    // before app_.
    int argc_ = 1;
    char arg0_[14] = "dialogs_tests";
    char* argv_[2] = {arg0_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
