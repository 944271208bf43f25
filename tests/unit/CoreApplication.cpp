// One QCoreApplication for the whole test program, made before the first test and kept to the
// end: the endpoint's socket notifiers and QSignalSpy::wait need its event loop.
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

class CoreApplication : public testing::Environment {
public:
    void SetUp() override { application_ = std::make_unique<QCoreApplication>(argc_, argv_); }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[24] = "varoz-unit-test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> application_;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new CoreApplication);

} // namespace
