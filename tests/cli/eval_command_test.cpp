/*
 * Runs the built program with --eval through the shell and checks what it prints and the status it
 * exits with. Each case carries its arguments as shell text, runProgram puts the executable in
 * front, and the parameterised tests compare the result: one for printed values and evaluation
 * errors, one for command lines that must be refused. The last test calls the shell itself because
 * it needs the stream that runProgram drops.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/run_program.h"

namespace {

using kaln::test::ProgramRun;
using kaln::test::runShell;

// Runs the real program with the given (already shell-quoted) arguments; stderr is dropped.
ProgramRun runProgram(const std::string& arguments) {
    // Only the executable's path is quoted here. A case quotes its own expression, since bare
    // parentheses as in (-8)^(1/3) would be shell syntax.
    return runShell(std::string("'") + KALN3D_EXECUTABLE + "' " + arguments + " 2>/dev/null");
}

struct EvalCase {
    const char* arguments;
    const char* output;
    int exitCode;
};

void PrintTo(const EvalCase& c, std::ostream* os) {
    *os << c.arguments;
}

class EvalCommandTest : public testing::TestWithParam<EvalCase> {};

TEST_P(EvalCommandTest, PrintsValueAndExitStatus) {
    const EvalCase& c = GetParam();
    const ProgramRun result = runProgram(std::string("--eval ") + c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments;
    EXPECT_EQ(result.output, c.output) << c.arguments;
}

// Powers group from the left: 2^3^2 is 8^2 = 64, not 2^9 = 512. The minus in -2^2 applies after
// the power, giving -4.
INSTANTIATE_TEST_SUITE_P(
    EvalCommandCases, EvalCommandTest,
    testing::Values(EvalCase{"'2^3^2'", "64\n", 0}, EvalCase{"'(-8)^(1/3)'", "-2\n", 0},
                    EvalCase{"'1/0'", "error\n", 1}, EvalCase{"'asin(1)' --unit grad", "100\n", 0},
                    EvalCase{"'2*pi/3' --decimals 4", "2.0944\n", 0},
                    // Degrees are the default unit.
                    EvalCase{"'acos(0)'", "90\n", 0},
                    EvalCase{"'acos(0)' --unit rad", "1.5707963267948966\n", 0},
                    EvalCase{"--unit rad --decimals 3 'atan(1)*4'", "3.142\n", 0},
                    EvalCase{"'0.1+0.2'", "0.30000000000000004\n", 0},
                    EvalCase{"'10^20'", "100000000000000000000\n", 0},
                    EvalCase{"'-2^2'", "-4\n", 0}, EvalCase{"'3*10^9' --decimals 2", "3.00E9\n", 0},
                    EvalCase{"'1E5'", "error\n", 1}));

struct BadOptionCase {
    const char* arguments;
};

void PrintTo(const BadOptionCase& c, std::ostream* os) {
    *os << c.arguments;
}

class EvalCommandBadOptionTest : public testing::TestWithParam<BadOptionCase> {};

TEST_P(EvalCommandBadOptionTest, ExitsWithTwoAndPrintsNothing) {
    const ProgramRun result = runProgram(std::string("--eval ") + GetParam().arguments);
    EXPECT_EQ(result.exitCode, 2) << GetParam().arguments;
    EXPECT_EQ(result.output, "") << GetParam().arguments;
}

INSTANTIATE_TEST_SUITE_P(EvalCommandCases, EvalCommandBadOptionTest,
                         testing::Values(BadOptionCase{""}, BadOptionCase{"'1+1' --unit turns"},
                                         BadOptionCase{"'1+1' --unit"},
                                         BadOptionCase{"'1+1' --decimals -1"},
                                         BadOptionCase{"'1+1' --decimals 2x"},
                                         BadOptionCase{"'1+1' '2+2'"}));

// The order of the redirections matters: stderr first takes over the captured stdout, then stdout
// alone is discarded. The other way round, both would be lost.
TEST(EvalCommandTest, BadOptionIsExplainedOnStandardError) {
    const std::string errors =
        runShell(std::string("'") + KALN3D_EXECUTABLE + "' --eval 1 --unit turns 2>&1 >/dev/null")
            .output;
    EXPECT_NE(errors.find("turns"), std::string::npos) << errors;
}

} // namespace
