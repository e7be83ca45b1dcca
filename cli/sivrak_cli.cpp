// sivrak-cli: the document driven from the command line, for scripted, reproducible studies.
//
//     sivrak-cli [--source NAME] [--seed N] [--part I/K] [--threads N] [--size WxH]
//                [--error-bands] STEP...
//
// The steps run in order on one document through the same commands, dialogs and report code
// as the window, so the values pass the same parsing and checks and give the same messages.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/page_export_step.h"
#include "document/parameter_dialogs.h"
#include "document/sivrak_doc.h"
#include "numerics/engine.h"
#include "numerics/power_sweep.h"
#include "numerics/random_source.h"
#include "numerics/variates.h"
#include "platform/dialog.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "platform/progress.h"
#include "platform/quoted.h"
#include "platform/text_scan.h"
#include "res/resource.h"
#include "res/version.h"
#include "view/page_csv.h"
#include "view/sweep_parts.h"

namespace {

constexpr const char* kUsage =
    "Usage: sivrak-cli [OPTION...] STEP...\n"
    "\n"
    "Runs the steps in order on one experiment document, as the same commands in the\n"
    "window would.\n"
    "\n"
    "Steps:\n"
    "  parameters METHOD P N  set the model: METHOD bernully (or bernoulli: trial by trial)\n"
    "                         or exponential, the geometric parameter P and the sample size N\n"
    "  generate               draw one sample and test it against the model\n"
    "  plevels P0 COUNT       COUNT samples tested against the hypothesis p0 = P0\n"
    "  power ALPHA N          the power curve at level ALPHA with samples of size N, over\n"
    "                         p0 = 0, 0.05, ..., 1, each from COUNT samples of the last plevels\n"
    "  sweep P0S NS ALPHAS REPS\n"
    "                         the power at every p0 of P0S, sample size of NS and level of\n"
    "                         ALPHAS, each from REPS samples of the model; lists are values\n"
    "                         separated by commas, such as 0.3,0.35,0.4 (p0 and levels from\n"
    "                         0 to 1). Prints a CSV table on standard output:\n"
    "                         p,method,n,p0,alpha,repetitions,rejections,power,lower,upper\n"
    "                         lower and upper being the 95%% Wilson interval of the power;\n"
    "                         on the philox source four columns more:\n"
    "                         source,seed,substream,part (part 1/1 for a whole sweep)\n"
    "  combine FILE           add up the parts of a sweep run with --part into the table of\n"
    "                         the whole sweep, on standard output as the sweep prints it;\n"
    "                         FILE holds the parts' tables one after another (cat\n"
    "                         part-*.csv), - reads them from standard input\n"
    "  open FILE              read a report: its parameters and results (the p-levels are\n"
    "                         simulated anew)\n"
    "  save FILE              write the report; - writes it to standard output\n"
    "  export FILE            write the page as the window shows it: FILE.svg, FILE.png or\n"
    "                         FILE.pdf; or its data as numbers: FILE.csv, or - for the CSV on\n"
    "                         standard output. After a sweep: its table, or its power against\n"
    "                         the sample size, one curve for each p0\n"
    "  export-plevels FILE    every p-level of the last plevels, one a line, in full; - writes\n"
    "                         them to standard output\n"
    "\n"
    "Options (also written --seed=N, --threads=N, and so on):\n"
    "  --source NAME\n"
    "               the random source: classic (the default; a period of 2^30 uniforms,\n"
    "               32-bit seeds, seeds 2k and 2k + 1 give the same stream) or philox\n"
    "               (Philox4x32-10: every 64-bit seed its own stream, a substream for\n"
    "               every sample, no period a study can reach); reports and tables of\n"
    "               philox name it\n"
    "  --seed N     seed the random source with N instead of the clock: -2147483648 to\n"
    "               2147483647 for classic, any 64-bit integer for philox\n"
    "  --part I/K   sweep steps draw only the I-th of K equal slices of the repetitions\n"
    "               of every combination (philox only), exactly as the whole sweep draws\n"
    "               them; combine adds the K parts' tables up to the whole sweep's\n"
    "  --threads N  run the experiments on N cores (default: all %d of this machine);\n"
    "               the results do not depend on it\n"
    "  --size WxH   the window's client area for export, in pixels (default 800x600)\n"
    "  --error-bands\n"
    "               exported curve pages show their Monte Carlo error: the 95%% interval of\n"
    "               each power, the 95%% band of the p-levels' distribution function and\n"
    "               their Kolmogorov-Smirnov distance from the uniform law\n"
    "  -h, --help   show this text\n"
    "  --version    show the version\n"
    "  --           end of the options: the steps follow\n"
    "\n"
    "A refused step prints one line on standard error and ends with status 2. On a terminal,\n"
    "long steps show how far they are on standard error.\n";

// More workers than this would only share the same cores.
constexpr int kMaxThreads = 1024;

// More parts than this are more processes than any cluster runs one sweep on.
constexpr int kMaxParts = 1000000;

// The parts of a sweep to add up: a row is about 150 bytes, so some 400,000 rows.
constexpr std::size_t kMaxSweepPartsBytes = std::size_t{64} << 20;

// "I/K" with 1 <= I <= K <= kMaxParts, both plain integers.
bool ParsePart(const std::string& word, int& part, int& parts) {
    const std::size_t slash = word.find('/');
    if (slash == std::string::npos) return false;
    const std::string i = word.substr(0, slash), k = word.substr(slash + 1);
    const auto digits = [](const std::string& w) {
        return !w.empty() && w.find_first_not_of("0123456789") == std::string::npos;
    };
    return digits(i) && digits(k) && ParseWholeInt(i.c_str(), part) &&
           ParseWholeInt(k.c_str(), parts) && part >= 1 && part <= parts && parts <= kMaxParts;
}

// All of standard input, at most `maxBytes` of it; false when there is more or it cannot be
// read.
bool ReadStandardInput(std::string& text, std::size_t maxBytes) {
    char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, stdin);
        if (text.size() + got > maxBytes) return false;
        text.append(buffer, got);
        if (got < sizeof buffer) return !std::ferror(stdin);
    }
}

// The usage text with this machine's number of cores.
std::string Usage() {
    char text[8192];
    std::snprintf(text, sizeof text, kUsage, MachineCores());
    return text;
}

// Exit status of a refused step or a bad command line.
constexpr int kRefused = 2;

// Thrown to stop at a refused step, with the reason; the step's runner names the step.
struct Refusal {
    std::string reason;
};

[[noreturn]] void Refuse(const std::string& reason) {
    throw Refusal{reason};
}

// How a step's value is written on the command line.
enum class Word {
    kAny,       // a file name, or a name checked by the step itself
    kInteger,   // decimal digits, such as 10000
    kNumber,    // a decimal number, such as 0.25 or 1e-4
    kIntegers,  // integers separated by commas, such as 20,50,100
    kNumbers,   // numbers separated by commas, such as 0.3,0.35
};

struct ValueForm {
    const char* name;  // as the usage names it
    Word kind;
    int controlId;  // the dialog field that takes it; 0 for none
};

struct StepForm {
    unsigned command;   // 0 for the steps that are no command of the window
    const char* needs;  // what the command waits for when it is disabled
    std::vector<ValueForm> values;
};

// The steps, made on first use rather than before main, where a lack of memory could not be
// reported.
const std::map<std::string, StepForm>& Steps() {
    static const std::map<std::string, StepForm> steps = {
        {"parameters",
         {ID_MODEL_PARAMETERS,
          "",
          {{"METHOD", Word::kAny, IDC_BERNULLY},
           {"P", Word::kNumber, IDC_PARAMETER},
           {"N", Word::kInteger, IDC_SAMPLE_SIZE}}}},
        {"generate", {ID_MODEL_GENERATESAMPLE, "it needs a model: run parameters first", {}}},
        {"plevels",
         {ID_MODEL_PLEVELS,
          "it needs a model: run parameters first",
          {{"P0", Word::kNumber, IDC_PARAMETER}, {"COUNT", Word::kInteger, IDC_COUNT}}}},
        {"power",
         {ID_MODEL_POWERFROMP,
          "it needs p-levels: run plevels first",
          {{"ALPHA", Word::kNumber, IDC_PARAMETER}, {"N", Word::kInteger, IDC_COUNT}}}},
        {"sweep",
         {0,
          "it needs a model: run parameters first",
          {{"P0S", Word::kNumbers, 0},
           {"NS", Word::kIntegers, 0},
           {"ALPHAS", Word::kNumbers, 0},
           {"REPS", Word::kInteger, 0}}}},
        {"combine", {0, "", {{"FILE", Word::kAny, 0}}}},
        {"open", {0, "", {{"FILE", Word::kAny, 0}}}},
        {"save", {0, "", {{"FILE", Word::kAny, 0}}}},
        {"export", {0, "", {{"FILE", Word::kAny, 0}}}},
        {"export-plevels", {0, "", {{"FILE", Word::kAny, 0}}}},
    };
    return steps;
}

// One step of the command line, with its values.
struct Step {
    std::string name;
    const StepForm* form = nullptr;
    std::vector<std::string> args;
    // For messages: "step 3 (plevels 0.5 100)", every word escaped so that it stays one line.
    std::string description;
};

// Whether the whole word is written as `kind` asks. Integers are plain digits: "1e4" or "50.5"
// must not silently become 1 or 50. Numbers are plain decimals, so that no "nan", "inf" or hex
// float slips past the range checks.
bool IsWrittenAs(const std::string& word, Word kind) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i;
        return i - from;
    };
    if (kind == Word::kAny) return true;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    if (kind == Word::kInteger) return digits() > 0 && i == word.size();
    std::size_t mantissa = digits();
    if (i < word.size() && word[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == word.size();
}

// How a refusal tells the way to write a value of `kind`, a number or an integer.
const char* Example(Word kind) {
    return kind == Word::kInteger ? "an integer such as 10000" : "a number such as 0.25";
}

// Messages the document shows (an unreadable report, lack of memory) refuse the step; a
// warning is printed at once, naming the step, and the step goes on.
class StepMessages : public MessageSink {
  public:
    explicit StepMessages(const Step& step) : m_step(step) {}
    void ShowMessage(const std::string& text, MessageKind kind) override {
        if (kind == MB_ICONWARNING) {
            std::cerr << "sivrak-cli: " << m_step.description << ": warning: " << text << '\n';
            return;
        }
        m_last = text;
    }
    std::string m_last;

  private:
    const Step& m_step;
};

// Shows the document's messages through `messages` while it lives.
class MessageScope {
  public:
    explicit MessageScope(MessageSink& messages) : m_previous(SetMessageSink(&messages)) {}
    ~MessageScope() { SetMessageSink(m_previous); }
    MessageScope(const MessageScope&) = delete;
    MessageScope& operator=(const MessageScope&) = delete;

  private:
    MessageSink* m_previous;
};

// Writes all of `text` to standard output and flushes it. False when any of it could not be
// written (a closed output, a full disk), with errno telling why.
bool WriteStandardOutput(const std::string& text) {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return std::fflush(stdout) == 0 && written && !std::ferror(stdout);
}

std::string StandardOutputFailure() {
    return std::string("cannot write to standard output: ") + std::strerror(errno ? errno : EIO);
}

// A standard stream that the caller closed (">&-") is held by /dev/null opened for reading:
// writes to it fail and are reported, and no file the program opens later can take its number
// and receive what was meant for the stream.
void HoldClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is `fd`: the lower ones are open by now.
        const int held = ::open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) ::close(held);
    }
}

// Fills a dialog's controls from the words of a step and presses OK: the values go through
// the dialog's own data exchange, and its first failing field refuses the step.
class WordsRunner : public DialogRunner {
  public:
    WordsRunner() = default;
    explicit WordsRunner(const Step& step) {
        for (std::size_t i = 0; i < step.form->values.size(); ++i) {
            const ValueForm& value = step.form->values[i];
            if (value.controlId == IDC_BERNULLY) {
                m_radioFirst = IDC_BERNULLY;
                m_radioPosition = step.args[i] == "exponential" ? 1 : 0;
            } else if (value.controlId != 0) {
                m_fields.push_back({value.controlId, value.name, step.args[i]});
            }
        }
    }

    int Run(CDialog& dialog) override {
        dialog.UpdateData(false);
        if (m_radioFirst) dialog.Controls().SetRadioPosition(m_radioFirst, m_radioPosition);
        for (const Field& f : m_fields) dialog.Controls().SetText(f.controlId, f.text);
        m_ran = true;
        if (dialog.UpdateData(true)) return IDOK;
        const DataExchangeFailure& failure = dialog.LastFailure();
        std::string name = "field " + std::to_string(failure.controlId);
        for (const Field& f : m_fields) {
            if (f.controlId == failure.controlId) name = f.name + " " + Quoted(f.text);
        }
        Refuse(name + ": " + failure.message);
    }

    bool HasFields() const { return !m_fields.empty(); }
    bool Ran() const { return m_ran; }

  private:
    struct Field {
        int controlId;
        std::string name;
        std::string text;
    };
    int m_radioFirst = 0;
    int m_radioPosition = 0;
    std::vector<Field> m_fields;
    bool m_ran = false;
};

// Splits the words into steps. Refuses an unknown step or one short of values; `failed` then
// names it.
std::vector<Step> SplitSteps(const std::vector<std::string>& words, std::string& failed) {
    std::vector<Step> steps;
    for (std::size_t i = 0; i < words.size();) {
        Step step;
        step.name = words[i];
        step.description = "step " + std::to_string(steps.size() + 1) + " (" + Escaped(step.name);
        failed = step.description + ")";
        const auto known = Steps().find(step.name);
        if (known == Steps().end()) Refuse("unknown step; see sivrak-cli --help");
        step.form = &known->second;
        const std::size_t count = step.form->values.size();
        if (i + 1 + count > words.size()) {
            Refuse("needs " + std::to_string(count) + " value" + (count == 1 ? "" : "s") +
                   "; see sivrak-cli --help");
        }
        step.args.assign(words.begin() + static_cast<std::ptrdiff_t>(i + 1),
                         words.begin() + static_cast<std::ptrdiff_t>(i + 1 + count));
        for (const std::string& a : step.args) step.description += " " + Escaped(a);
        step.description += ")";
        i += 1 + count;
        steps.push_back(std::move(step));
    }
    return steps;
}

// The items of step word `at`, a list: each written as `kind` asks and read by `read`, which
// tells whether it lies in range; refuses the first item that does not, with `range` as the
// reason for one out of range.
template <class T, class Read>
std::vector<T> ListOf(const Step& step, std::size_t at, Word kind, const std::string& range,
                      Read read) {
    const std::string name = step.form->values[at].name;
    std::vector<T> values;
    for (const std::string& item : SplitAt(step.args[at], ',')) {
        if (item.empty()) {
            Refuse(name + " " + Quoted(step.args[at]) +
                   ": an empty item; separate the values by single commas");
        }
        if (!IsWrittenAs(item, kind)) {
            Refuse(name + " " + Quoted(item) + ": use " + Example(kind));
        }
        T value{};
        if (!read(item, value)) Refuse(name + " " + Quoted(item) + ": " + range);
        values.push_back(value);
    }
    return values;
}

std::vector<double> NumbersOf(const Step& step, std::size_t at, double least, double most) {
    return ListOf<double>(step, at, Word::kNumber,
                          "Please enter a number between " + FormatDouble15(least) + " and " +
                              FormatDouble15(most) + ".",
                          [&](const std::string& item, double& value) {
                              return ScanLeadingDouble(item.c_str(), value) && value >= least &&
                                     value <= most;
                          });
}

std::vector<int> IntegersOf(const Step& step, std::size_t at, int least, int most) {
    return ListOf<int>(step, at, Word::kInteger,
                       "Please enter an integer between " + std::to_string(least) + " and " +
                           std::to_string(most) + ".",
                       [&](const std::string& item, int& value) {
                           return ParseWholeInt(item.c_str(), value) && value >= least &&
                                  value <= most;
                       });
}

// A sweep step's lists, checked; the model and the stream are the document's.
PowerSweep SweepOf(const Step& step) {
    PowerSweep sweep;
    sweep.hypotheses = NumbersOf(step, 0, 0.0, 1.0);
    sweep.sampleSizes = IntegersOf(step, 1, 1, kMaxSampleSize);
    sweep.alphas = NumbersOf(step, 2, 0.0, 1.0);
    if (step.args[3].find(',') != std::string::npos) {
        Refuse("REPS " + Quoted(step.args[3]) + ": use an integer such as 10000");
    }
    sweep.repeats = IntegersOf(step, 3, 1, kMaxRepeats)[0];
    return sweep;
}

bool IsMethod(const std::string& word) {
    return word == "bernully" || word == "bernoulli" || word == "exponential";
}

// Everything about a step that can be told before any step runs: how its words are written,
// the method, the export's file type, the values its dialog would refuse, and whether a sweep
// has repetitions enough for `parts` parts.
void CheckStep(const Step& step, int parts) {
    for (std::size_t i = 0; i < step.args.size(); ++i) {
        const ValueForm& value = step.form->values[i];
        if (value.kind == Word::kIntegers || value.kind == Word::kNumbers) continue;
        if (IsWrittenAs(step.args[i], value.kind)) continue;
        Refuse(std::string(value.name) + " " + Quoted(step.args[i]) + ": use " +
               Example(value.kind));
    }
    if (step.name == "parameters" && !IsMethod(step.args[0])) {
        Refuse("METHOD " + Quoted(step.args[0]) + ": use bernully (or bernoulli) or exponential");
    }
    if (step.name == "sweep" && SweepOf(step).repeats < parts) {
        Refuse("REPS " + Quoted(step.args[3]) + ": too few repetitions to cut into " +
               std::to_string(parts) + " parts");
    }
    std::string error;
    if (step.name == "export" && !CheckExport(step.args[0], error)) Refuse(error);

    WordsRunner runner(step);
    if (step.name == "parameters") {
        CModelDlg dlg;
        runner.Run(dlg);
    } else if (step.name == "plevels") {
        CPLevelsDlg dlg;
        runner.Run(dlg);
    } else if (step.name == "power") {
        CPowerDlg dlg;
        runner.Run(dlg);
    }
}

void RunCommand(CSivrakDoc& doc, const Step& step) {
    if (!IsCommandEnabled(doc, step.form->command)) {
        Refuse(std::string("not available now: ") + step.form->needs);
    }
    WordsRunner runner(step);
    DialogRunner* previousRunner = SetDialogRunner(&runner);
    StepMessages messages(step);
    try {
        const MessageScope scope(messages);
        doc.OnCmdMsg(step.form->command, nullptr);
    } catch (...) {
        SetDialogRunner(previousRunner);
        throw;
    }
    SetDialogRunner(previousRunner);
    // A command with a dialog that never asked for it did nothing.
    if (runner.HasFields() && !runner.Ran()) Refuse("the command did not run");
}

void Open(CSivrakDoc& doc, const Step& step) {
    StepMessages messages(step);
    bool ok = false;
    {
        const MessageScope scope(messages);
        ok = doc.OnOpenDocument(step.args[0]);
    }
    if (!ok)
        Refuse(messages.m_last.empty() ? "cannot open " + Quoted(step.args[0]) : messages.m_last);
}

void Save(CSivrakDoc& doc, const Step& step) {
    const std::string& path = step.args[0];
    if (path == "-") {
        CArchive ar;
        doc.Serialize(ar);
        if (!WriteStandardOutput(ar.Bytes())) Refuse(StandardOutputFailure());
        return;
    }
    StepMessages messages(step);
    bool ok = false;
    {
        const MessageScope scope(messages);
        ok = doc.OnSaveDocument(path);
    }
    if (!ok) Refuse(messages.m_last.empty() ? "cannot save " + Quoted(path) : messages.m_last);
}

// What the options ask for.
struct Options {
    RandomSourceKind source = RandomSourceKind::kClassic;
    bool seeded = false;
    std::int64_t seed = 0;
    bool split = false;  // --part given
    int part = 1;
    int parts = 1;
    int threads = 0;  // 0: one worker per core
    bool errorBands = false;
    PageSize size;
};

// Shows how far a long step is, on standard error when it is a terminal: one line, written over
// in place from half a second into the step on, and wiped when the step ends. The experiments
// report from the thread that runs the step, which is the only one writing then.
class TerminalProgress : public ProgressSink {
  public:
    void Begin(const std::string& what) {
        m_what = what;
        m_start = std::chrono::steady_clock::now();
        m_shown = -1;
    }
    bool OnProgress(long long done, long long total) override {
        if (total <= 0) return true;
        const int percent = static_cast<int>(100.0 * static_cast<double>(done) / total);
        if (percent == m_shown) return true;
        if (m_shown < 0 &&
            std::chrono::steady_clock::now() - m_start < std::chrono::milliseconds(500)) {
            return true;
        }
        m_shown = percent;
        m_width = std::fprintf(stderr, "\rsivrak-cli: %s %d%%", m_what.c_str(), percent);
        std::fflush(stderr);
        return true;
    }
    void End() {
        if (m_shown >= 0) std::fprintf(stderr, "\r%*s\r", std::max(0, m_width), "");
        m_shown = -1;
    }

  private:
    std::string m_what;
    std::chrono::steady_clock::time_point m_start;
    int m_shown = -1;
    int m_width = 0;
};

// Installs a progress sink (none for null) while it lives.
class ProgressShown {
  public:
    explicit ProgressShown(ProgressSink* sink) : m_previous(SetProgressSink(sink)) {}
    ~ProgressShown() { SetProgressSink(m_previous); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

  private:
    ProgressSink* m_previous;
};

// One run of sivrak-cli: the document and its view, and the sweep whose page is the current one
// from a sweep step until a step changes the document's page.
struct Session {
    const Options& options;
    CSivrakDoc& doc;
    CSivrakView& view;
    std::optional<SweepTable> sweep;
};

// Writes `bytes` to `path`, replacing the file whole, or to standard output for "-".
void Write(const std::string& path, const std::string& bytes) {
    if (path == "-") {
        if (!WriteStandardOutput(bytes)) Refuse(StandardOutputFailure());
        return;
    }
    std::string error;
    if (!WriteFileAtomically(path, bytes, error)) Refuse(error);
}

void Export(Session& s, const std::string& path) {
    std::string bytes, error;
    bool ok = false;
    try {
        ok = s.sweep ? SweepExportBytes(*s.sweep, s.options.errorBands, s.options.size, path, bytes,
                                        error)
                     : PageExportBytes(s.view, s.options.size, path, bytes, error);
    } catch (const std::bad_alloc&) {
        error = kOutOfMemoryMessage;
    }
    if (!ok) Refuse(error);
    Write(path, bytes);
}

void ExportPLevels(const Session& s, const std::string& path) {
    std::string text, error;
    if (!PLevelsList(s.doc, text, error)) Refuse(error);
    Write(path, text);
}

// The power sweep from the document's model and stream, which it leaves where the sweep's
// samples end; its table goes to standard output and its page becomes the current one.
void Sweep(Session& s, const Step& step) {
    CSivrakDoc& doc = s.doc;
    if (!doc.m_model) Refuse(std::string("not available now: ") + step.form->needs);
    PowerSweep sweep = SweepOf(step);
    sweep.model = doc.m_model.get();
    sweep.stream = doc.Stream();
    sweep.part = s.options.part;
    sweep.parts = s.options.parts;
    sweep.progress = ReportProgress;
    {
        StepMessages messages(step);
        const MessageScope scope(messages);
        WarnOfStreamPeriod(doc.m_source, *doc.m_model, SweepVariates(sweep));
    }
    std::optional<SweepOutcome> outcome = RunPowerSweep(sweep, doc.m_engine);
    if (!outcome) Refuse("the sweep was stopped");
    const bool transform = dynamic_cast<const ExpGeom*>(doc.m_model.get()) != nullptr;
    SweepTable table{transform ? "exponential" : "bernully", doc.m_model->m_p,
                     std::move(outcome->rows), std::nullopt};
    if (const auto* philox = std::get_if<PhiloxStream>(&sweep.stream)) {
        table.source =
            SweepSource{philox->Seed(), philox->Substream(), s.options.part, s.options.parts};
    }
    doc.SetStream(outcome->stream);
    s.sweep = std::move(table);
    Write("-", SweepCsv(*s.sweep));
}

// The parts of a sweep added up: the whole sweep's table on standard output, and its page the
// current one.
void Combine(Session& s, const std::string& path) {
    std::string text, error;
    if (path == "-") {
        if (!ReadStandardInput(text, kMaxSweepPartsBytes)) {
            Refuse("standard input holds more than " + std::to_string(kMaxSweepPartsBytes >> 20) +
                   " MiB or cannot be read");
        }
    } else if (!ReadFileBytes(path, text, error, kMaxSweepPartsBytes)) {
        Refuse(error);
    }
    SweepTable whole;
    if (!CombineSweepParts(text, whole, error)) {
        Refuse((path == "-" ? std::string("standard input") : Quoted(path)) + ", " + error);
    }
    s.sweep = std::move(whole);
    Write("-", SweepCsv(*s.sweep));
}

void RunStep(Session& s, const Step& step) {
    if (step.name == "save") {
        Save(s.doc, step);
    } else if (step.name == "export") {
        Export(s, step.args[0]);
    } else if (step.name == "export-plevels") {
        ExportPLevels(s, step.args[0]);
    } else if (step.name == "sweep") {
        Sweep(s, step);
    } else if (step.name == "combine") {
        Combine(s, step.args[0]);
    } else {
        // Every other step changes the document's page.
        s.sweep.reset();
        if (step.name == "open") {
            Open(s.doc, step);
        } else {
            RunCommand(s.doc, step);
        }
    }
}

// Every step is checked before the first one runs, so that a mistake anywhere leaves no
// half-made files behind; then they run in order until one is refused.
int RunSteps(const std::vector<std::string>& words, const Options& options) {
    std::string current;
    TerminalProgress progress;
    const ProgressShown shown(::isatty(STDERR_FILENO) == 1 ? &progress : nullptr);
    std::string reason;
    try {
        const std::vector<Step> steps = SplitSteps(words, current);
        for (const Step& step : steps) {
            current = step.description;
            CheckStep(step, options.parts);
        }
        if (options.split && std::none_of(steps.begin(), steps.end(),
                                          [](const Step& step) { return step.name == "sweep"; })) {
            std::cerr << "sivrak-cli: --part splits the sweep steps, and there is none\n";
            return kRefused;
        }
        CSivrakDoc doc;  // seeds from the clock
        doc.SelectSource(options.source);
        if (options.seeded) doc.SeedSources(options.seed);
        doc.m_engine.workers = options.threads;
        CSivrakView view;  // follows the document as the window's would, for export
        view.m_errorBands = options.errorBands;
        doc.AddView(&view);
        Session session{options, doc, view, std::nullopt};
        for (const Step& step : steps) {
            current = step.description;
            progress.Begin(step.name);
            RunStep(session, step);
            progress.End();
        }
        return 0;
    } catch (const Refusal& refusal) {
        reason = refusal.reason;
    } catch (const std::bad_alloc&) {
        reason = kOutOfMemoryMessage;
    }
    progress.End();
    std::cerr << "sivrak-cli: " << current << ": " << reason << '\n';
    return kRefused;
}

// Prints --help or --version; status 2 when standard output cannot take it.
int PrintInformation(const std::string& text) {
    if (WriteStandardOutput(text)) return 0;
    std::cerr << "sivrak-cli: " << StandardOutputFailure() << '\n';
    return kRefused;
}

}  // namespace

static int Main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    Options options;
    std::optional<std::string> seedOutOfRange;  // an integer too large for any seed
    size_t i = 0;
    const auto refuse = [](const std::string& message) {
        std::cerr << "sivrak-cli: " << message << '\n';
        return kRefused;
    };
    // Options come before the steps, a value as the next word or after "=": --seed 1, --seed=1.
    while (i < words.size() && words[i].size() > 1 && words[i][0] == '-') {
        std::string name = words[i];
        std::optional<std::string> value;
        if (const std::size_t equals = name.find('=');
            name.starts_with("--") && equals != name.npos) {
            value = name.substr(equals + 1);
            name.erase(equals);
        }
        ++i;
        if (name == "--" && !value) break;
        const bool takesValue = name == "--threads" || name == "--seed" || name == "--size" ||
                                name == "--source" || name == "--part";
        if (!takesValue && value) return refuse(name + " takes no value; see sivrak-cli --help");
        if (takesValue && !value && i < words.size()) value = words[i++];
        if (name == "-h" || name == "--help") return PrintInformation(Usage());
        if (name == "--version") {
            return PrintInformation(std::string("sivrak-cli ") + SIVRAK_VERSION + "\n");
        }
        if (name == "--threads") {
            int threads = 0;
            if (!value || !ParseWholeInt(value->c_str(), threads) || threads < 1 ||
                threads > kMaxThreads) {
                return refuse("--threads needs an integer between 1 and " +
                              std::to_string(kMaxThreads));
            }
            options.threads = threads;
        } else if (name == "--seed") {
            bool tooLarge = false;
            if (!value || !ParseWholeInt64(value->c_str(), options.seed, tooLarge)) {
                if (!tooLarge) return refuse("--seed needs an integer");
                seedOutOfRange = *value;
            }
            options.seeded = true;
        } else if (name == "--source") {
            const std::optional<RandomSourceKind> source =
                value ? RandomSourceNamed(*value) : std::nullopt;
            if (!source) return refuse("--source needs classic or philox");
            options.source = *source;
        } else if (name == "--part") {
            if (!value || !ParsePart(*value, options.part, options.parts)) {
                return refuse("--part needs I/K, two integers with 1 <= I <= K <= " +
                              std::to_string(kMaxParts) + ", such as 2/8");
            }
            options.split = true;
        } else if (name == "--error-bands") {
            options.errorBands = true;
        } else if (name == "--size") {
            if (!value || !ParsePageSize(*value, options.size)) {
                return refuse("--size needs WIDTHxHEIGHT, two integers from 1 to " +
                              std::to_string(kMaxPageSide));
            }
        } else {
            return refuse("unknown option " + Quoted(name) + "; see sivrak-cli --help");
        }
    }
    // The seed and the parts are checked against the source, whichever option came first.
    if (options.seeded && (seedOutOfRange || !SourceTakesSeed(options.source, options.seed))) {
        return refuse("--seed " +
                      Escaped(seedOutOfRange ? *seedOutOfRange : std::to_string(options.seed)) +
                      ": the " + RandomSourceName(options.source) + " source takes seeds from " +
                      SeedRange(options.source) +
                      (options.source == RandomSourceKind::kClassic
                           ? " (--source philox takes any 64-bit seed)"
                           : ""));
    }
    if (options.split && options.source != RandomSourceKind::kPhilox) {
        return refuse(
            "--part needs --source philox: the classic source's trial-by-trial samples cannot "
            "be placed, so its sweeps run whole");
    }
    if (i == words.size()) {
        std::cerr << Usage();
        return kRefused;
    }
    return RunSteps(std::vector<std::string>(words.begin() + i, words.end()), options);
}

int main(int argc, char** argv) {
    HoldClosedStandardStreams();
    try {
        return Main(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "sivrak-cli: %s\n", kOutOfMemoryMessage);
        return kRefused;
    }
}
