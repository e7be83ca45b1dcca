// A command stopped by a lack of memory leaves no member pointing at freed memory, keeps the
// p-levels with the count and hypothesis they belong to, and the document goes on working.
//
// The failure is injected by replacing the global allocator, which the sanitizers' own
// allocator forbids; the sanitizer build skips these tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "doc_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define SIVRAK_INJECT_ALLOCATION_FAILURES 0
#else
#define SIVRAK_INJECT_ALLOCATION_FAILURES 1

namespace {
// An allocation of exactly this many bytes fails; 0 for none.
std::size_t g_failingSize = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (g_failingSize != 0 && size == g_failingSize) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace {

class OutOfMemoryTest : public DocTest {
  protected:
    void SetUp() override {
        if (!SIVRAK_INJECT_ALLOCATION_FAILURES) GTEST_SKIP() << "allocator owned by sanitizers";
    }
    void TearDown() override {
#if SIVRAK_INJECT_ALLOCATION_FAILURES
        g_failingSize = 0;
#endif
    }
    void FailAllocationsOf(std::size_t bytes) {
#if SIVRAK_INJECT_ALLOCATION_FAILURES
        g_failingSize = bytes;
#else
        (void)bytes;
#endif
    }
};

TEST_F(OutOfMemoryTest, PLevelsKeepTheirCountAndHypothesis) {
    Parameters(1, "0.3", "40");
    PLevels("0.4", "10");
    const std::string before = Save();
    const double* pLevels = doc.PLevels();

    FailAllocationsOf(12345 * sizeof(double));  // the new p-level array
    dialogs.answers.push_back({{{IDC_PARAMETER, "0.7"}, {IDC_COUNT, "12345"}}, {}, true});
    EXPECT_THROW(Command(ID_MODEL_PLEVELS), std::bad_alloc);
    FailAllocationsOf(0);

    EXPECT_EQ(doc.PLevels(), pLevels);
    EXPECT_EQ(doc.Repeats(), 10);
    EXPECT_EQ(doc.Hypothesis()->m_p, 0.4);
    EXPECT_EQ(GetCursor(), CURSOR_ARROW);
    // The results and parameters read as before; only the unsaved sample was redrawn.
    EXPECT_EQ(Save(), before);

    PLevels("0.7", "15");
    EXPECT_EQ(doc.Repeats(), 15);
    EXPECT_EQ(doc.PLevelCounts()[20], 15);
}

TEST_F(OutOfMemoryTest, PowerWithoutItsSampleLeavesTheDocumentAsItWas) {
    Parameters(1, "0.3", "40");
    PLevels("0.4", "5");
    const Sample* sample = doc.LastSample();
    const std::string before = Save();
    FailAllocationsOf(4321 * sizeof(int));  // the sample of the power experiment
    dialogs.answers.push_back({{{IDC_PARAMETER, "0.05"}, {IDC_COUNT, "4321"}}, {}, true});
    EXPECT_THROW(Command(ID_MODEL_POWERFROMP), std::bad_alloc);
    FailAllocationsOf(0);

    EXPECT_EQ(doc.LastSample(), sample);
    EXPECT_EQ(Save(), before);
    EXPECT_EQ(doc.Power(), nullptr);
    EXPECT_EQ(doc.Page(), PAGE_PLEVELS);
    EXPECT_EQ(GetCursor(), CURSOR_ARROW);
    EXPECT_GE(view.updates, 3);  // the views were told what is left

    Command(ID_MODEL_GENERATESAMPLE);
    EXPECT_EQ(doc.Page(), PAGE_BAR_CHART);
    ASSERT_NE(doc.LastSample(), nullptr);
    EXPECT_EQ(doc.LastSample()->m_size, 40);
}

// Opening is all or nothing: a report whose p-level experiment runs out of memory leaves the
// model, the sample size, the count and the hypothesis as they were, and saving afterwards
// reads no array past its end.
TEST_F(OutOfMemoryTest, OpeningAReportIsAllOrNothing) {
    Parameters(1, "0.3", "40");
    PLevels("0.4", "10");
    const std::string before = Save();
    const GeomDistribution* model = doc.Model();
    const double* pLevels = doc.PLevels();

    FailAllocationsOf(5432 * sizeof(double));  // the report's p-level array
    EXPECT_THROW(Read("Page: Plevels\r\np = 0.6\r\nMethod of modelling: bernully\r\n"
                      "Sample size = 30\r\nHypothesis with p0 = 0.2\r\n"
                      "Size of array of plevels = 5432\r\n"),
                 std::bad_alloc);
    FailAllocationsOf(0);

    EXPECT_EQ(doc.Model(), model);
    EXPECT_EQ(doc.PLevels(), pLevels);
    EXPECT_EQ(doc.Repeats(), 10);
    EXPECT_EQ(doc.SampleSize(), 40);
    EXPECT_EQ(GetCursor(), CURSOR_ARROW);
    EXPECT_EQ(Save(), before);
}

// The warning comes before the work: here the work stops at once, as memory runs out.
TEST_F(OutOfMemoryTest, AStudyBeyondTheStreamsPeriodIsAnnounced) {
    Parameters(0, "0.001", "2000");
    FailAllocationsOf(600000 * sizeof(double));
    messages.messages.clear();
    messages.kinds.clear();
    dialogs.answers.push_back({{{IDC_PARAMETER, "0.5"}, {IDC_COUNT, "600000"}}, {}, true});
    EXPECT_THROW(Command(ID_MODEL_PLEVELS), std::bad_alloc);
    FailAllocationsOf(0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0],
              "This experiment draws about 1.2e+12 random numbers, more than the random stream's "
              "period of 1073741824: its samples repeat and are not independent.");
    EXPECT_EQ(messages.kinds[0], MB_ICONWARNING);
}

}  // namespace
