#include "platform/scene/TypeRegistry.h"

#include <gtest/gtest.h>

namespace platform::test {
namespace {

// Every test starts from the class-level state of a fresh launch, so the whole suite also passes in one
// (shuffled) process: before each test, every registered type's reset runs.
class ResetClassStateBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ResetClassState(); }
};

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetClassStateBeforeEachTest);
    return true;
}();

} // namespace
} // namespace platform::test
