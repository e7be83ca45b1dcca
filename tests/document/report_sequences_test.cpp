// Every report the document can save reads back: the steps of a study (parameters, the three
// experiments, a sweep, a change of source, opening reports of each kind, opening what was just
// saved) in every order up to four steps, on both sources, each followed by a save that is read
// back into the same document and into a fresh one. Read back, a report saves as it was, and on
// the long-period source gives the study's own p-levels and leaves the source where the study
// ended.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doc_fixture.h"

namespace {

// The study the p-levels in a document were drawn for, noted when they change: a report can
// give them back to the bit only where it states that study.
struct PLevelsOrigin {
    const double* pLevels = nullptr;  // the array they were noted for
    bool philox = false;
    std::int64_t seed = 0;
    double p = 0.0, p0 = 0.0;
    GeomMethod method = GeomMethod::kBernully;
    int n = 0, repeats = 0;

    bool operator==(const PLevelsOrigin&) const = default;
};

PLevelsOrigin OriginOf(const CSivrakDoc& doc) {
    PLevelsOrigin o;
    o.pLevels = doc.PLevels();
    if (const auto* philox = std::get_if<PhiloxStream>(&doc.PLevelsStart())) {
        o.philox = true;
        o.seed = philox->Seed();
    }
    o.p = doc.Model()->m_p;
    o.method = MethodOf(*doc.Model());
    o.p0 = doc.Hypothesis()->m_p;
    o.n = doc.SampleSize();
    o.repeats = doc.Repeats();
    return o;
}

const char kModel[] = "p = 0.300000\r\nMethod of modelling: exponential\r\nSample size = 12\r\n";

// The fixture's dialogs, cursor and messages with a document of each case's own, made anew
// for every sequence.
class ReportSequencesTest : public DocTest {
  protected:
    // A step, and whether it changed the study: a command that is not enabled, a report
    // refused and a sweep without a model leave it as it was, and every sequence through them is
    // one without them.
    struct Step {
        const char* name;
        std::function<bool(ReportSequencesTest&)> run;
    };

    // Carries out a command as a menu item would: only when it is enabled.
    bool Command(unsigned id) {
        if (!IsCommandEnabled(*d, id)) return false;
        d->OnCmdMsg(id, nullptr);
        return true;
    }
    // The same with a dialog, answered with its first field and its count.
    bool Dialog(unsigned id, const std::string& first, const std::string& count,
                std::optional<int> method = {}) {
        if (!IsCommandEnabled(*d, id)) return false;
        const int countId = id == ID_MODEL_PARAMETERS ? IDC_SAMPLE_SIZE : IDC_COUNT;
        dialogs.answers.push_back({{{IDC_PARAMETER, first}, {countId, count}}, method, true});
        return Command(id);
    }
    std::string Save() { return SaveOf(*d); }
    bool Read(const std::string& text) { return ReadInto(*d, text); }

    std::unique_ptr<CSivrakDoc> d;

    static std::vector<Step> Steps() {
        const auto open = [](std::string text) {
            return [text](ReportSequencesTest& t) { return t.Read(text); };
        };
        return {
            {"parameters exponential 0.3 12",
             [](auto& t) { return t.Dialog(ID_MODEL_PARAMETERS, "0.3", "12", 1); }},
            {"parameters bernully 0.5 8",
             [](auto& t) { return t.Dialog(ID_MODEL_PARAMETERS, "0.5", "8", 0); }},
            {"generate", [](auto& t) { return t.Command(ID_MODEL_GENERATESAMPLE); }},
            {"plevels 0.3 3", [](auto& t) { return t.Dialog(ID_MODEL_PLEVELS, "0.3", "3"); }},
            {"plevels 0.4 5", [](auto& t) { return t.Dialog(ID_MODEL_PLEVELS, "0.4", "5"); }},
            {"power 0.05 12", [](auto& t) { return t.Dialog(ID_MODEL_POWERFROMP, "0.05", "12"); }},
            {"sweep",
             [](auto& t) {
                 PowerSweep sweep;
                 sweep.hypotheses = {0.4};
                 sweep.sampleSizes = {6};
                 sweep.alphas = {0.05};
                 sweep.repeats = 2;
                 if (!t.d->Model()) return false;
                 t.d->RunSweep(sweep, UntestableRule::kReject);
                 return true;
             }},
            {"other source",
             [](auto& t) {
                 t.d->SelectSource(t.d->Source() == RandomSourceKind::kPhilox
                                       ? RandomSourceKind::kClassic
                                       : RandomSourceKind::kPhilox);
                 return true;
             }},
            {"reopen", [](auto& t) { return t.Read(t.Save()); }},
            {"open power page alone", open("Page: Power\r\n")},
            {"open hypothesis alone", open("Page: Plevels\r\nHypothesis with p0 = 0.350000\r\n"
                                           "Size of array of plevels = 4\r\n")},
            {"open bar chart",
             open(std::string("Page: Bar Chart\r\n") + kModel +
                  "\r\nResults:\r\n\r\nChi Square = 0.000000\r\nDegree of freedom = 1\r\n"
                  "plevel = 1.000000\r\n")},
            {"open none with hypothesis, philox line",
             open(std::string("Page: None\r\n") + kModel +
                  "Hypothesis with p0 = 0.300000\r\nSize of array of plevels = 3\r\n"
                  "Random source = philox, seed = 42, substream = 3\r\n\r\nResults:\r\n\r\n")},
            {"open power", open(std::string("Page: Power\r\n") + kModel +
                                "Hypothesis with p0 = 0.300000\r\nSize of array of plevels = 4\r\n"
                                "Size of array of powers = 21\r\nprobability level = 0.050000\r\n"
                                "\r\nResults:\r\n\r\n p     power \r\n" +
                                [] {
                                    std::string rows;
                                    for (int k = 0; k < GRID_POINTS; ++k) {
                                        char row[40];
                                        std::snprintf(row, sizeof row, "%5.2lf   0.25 \r\n",
                                                      kGrid[k]);
                                        rows += row;
                                    }
                                    return rows;
                                }())},
        };
    }

    // Runs `steps` on a document of `source`, then saves it and reads the report back; false,
    // with nothing checked, when a step left the study as it was.
    bool Explore(RandomSourceKind source, const std::vector<const Step*>& steps) {
        d = std::make_unique<CSivrakDoc>();
        CSivrakDoc& doc = *d;
        doc.SeedSources(1);
        doc.SelectSource(source);
        doc.SetWorkers(1);
        std::string trace = RandomSourceName(source);
        PLevelsOrigin origin;
        for (const Step* step : steps) {
            trace += std::string(", ") + step->name;
            if (!step->run(*this)) return false;
            if (doc.PLevels() && doc.PLevels() != origin.pLevels) origin = OriginOf(doc);
        }
        SCOPED_TRACE(trace);
        const std::string saved = Save();
        const bool pLevelsTable = doc.Page() == PAGE_PLEVELS && doc.PLevelCounts();
        const bool philox = saved.find("\r\nRandom source = philox") != std::string::npos;
        const bool standsAlone = saved.find("\r\np = ") != std::string::npos;

        // What a save after reading it writes: the same report, but that the power block's
        // first line on a page other than the power page goes, since the report does not carry
        // that curve and its model starts the study afresh.
        std::string again = saved;
        const std::string powerLine = "\r\nSize of array of powers = 21\r\n";
        if (doc.Page() != PAGE_POWER && standsAlone && again.find(powerLine) != std::string::npos) {
            again.replace(again.find(powerLine), powerLine.size(), "\r\n");
        }

        // A report read into a fresh document (the classic source, another seed): accepted, and
        // where it states the whole study (a model) saved again as it was; on the long-period
        // source with the p-levels of that study and the source standing where the study left
        // it.
        CSivrakDoc fresh;
        fresh.SetWorkers(1);
        fresh.SeedSources(2);
        {
            CArchive in(saved);
            try {
                fresh.Serialize(in);
            } catch (const CArchiveException& e) {
                ADD_FAILURE() << "refused: " << e.what() << "\n" << saved;
                return true;
            }
        }
        if (standsAlone && (!pLevelsTable || philox)) {
            EXPECT_EQ(SaveOf(fresh), again);
        }
        if (standsAlone && philox) {
            EXPECT_EQ(fresh.LongPeriodStream(), doc.LongPeriodStream());
            if (fresh.PLevels() && origin.philox && origin.seed == doc.LongPeriodStream().Seed()) {
                PLevelsOrigin now = OriginOf(fresh);
                now.pLevels = origin.pLevels;
                now.philox = true;
                if (now == origin) {
                    EXPECT_EQ(
                        std::memcmp(fresh.PLevels(), doc.PLevels(), sizeof(double) * doc.Repeats()),
                        0)
                        << saved;
                }
            }
        }

        // Opened over the document that saved it, and saved again: the same report, but for
        // the classic source's p-level table, simulated anew from where that source stands.
        EXPECT_TRUE(Read(saved)) << messages.messages.back() << "\n" << saved;
        if (!pLevelsTable || philox) {
            EXPECT_EQ(Save(), again);
        }
        return true;
    }
};

// Every sequence of up to four steps, on each source: some 40,000 studies of a few samples.
TEST_F(ReportSequencesTest, EverySavedReportReadsBack) {
    const std::vector<Step> steps = Steps();
    std::vector<const Step*> sequence;
    const std::function<void()> extend = [&] {
        // Whether a step changes the study does not depend on the source.
        if (!Explore(RandomSourceKind::kClassic, sequence)) return;
        Explore(RandomSourceKind::kPhilox, sequence);
        if (sequence.size() == 4) return;
        for (const Step& step : steps) {
            sequence.push_back(&step);
            extend();
            sequence.pop_back();
        }
    };
    extend();
}

}  // namespace
