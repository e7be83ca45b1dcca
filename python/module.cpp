// The shared object under the Python package sivrak: a session of sivrak-cli's steps, run with the
// GIL released, stopped by Ctrl+C through the document's progress hook, and the tables' number
// format for writing them back. The package (sivrak/__init__.py) turns words into steps and
// tables into columns.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/refusal.h"
#include "platform/progress.h"
#include "python/session.h"
#include "view/page_csv.h"

namespace py = pybind11;

namespace {

// Reports a study's progress to Python: at most every kEvery (and at the end), with the GIL taken
// again for it, it lets Python handle its signals (Ctrl+C raises KeyboardInterrupt there) and
// calls the caller's callback with (done, total). An exception from either stops the study; the
// document and its stream are then as they were before the step.
class PythonProgress : public ProgressSink {
  public:
    static constexpr std::chrono::milliseconds kEvery{50};

    explicit PythonProgress(py::object callback) : m_callback(std::move(callback)) {}

    bool OnProgress(long long done, long long total) override {
        if (m_stopped.load()) return false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            const auto now = std::chrono::steady_clock::now();
            if (done < total && now - m_last < kEvery) return true;
            m_last = now;
        }
        py::gil_scoped_acquire gil;
        try {
            if (PyErr_CheckSignals() != 0) throw py::error_already_set();
            if (!m_callback.is_none()) m_callback(done, total);
            return true;
        } catch (py::error_already_set& error) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_error) m_error = std::move(error);
            m_stopped = true;
            return false;
        }
    }

    // Raises what stopped the study, if anything did.
    void RaiseIfStopped() {
        if (m_error) throw *m_error;
    }

  private:
    py::object m_callback;
    std::mutex m_mutex;
    std::chrono::steady_clock::time_point m_last{};
    std::atomic<bool> m_stopped{false};
    std::optional<py::error_already_set> m_error;
};

// The pieces as one bytes object, each freed once copied: a table of a million rows is held
// about once, not twice.
py::bytes Joined(std::vector<std::string>& pieces) {
    std::size_t size = 0;
    for (const std::string& piece : pieces) size += piece.size();
    PyObject* bytes = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(size));
    if (bytes == nullptr) throw py::error_already_set();
    char* at = PyBytes_AS_STRING(bytes);
    for (std::string& piece : pieces) {
        at = std::copy(piece.begin(), piece.end(), at);
        std::string().swap(piece);
    }
    return py::reinterpret_steal<py::bytes>(bytes);
}

py::bytes RunSteps(CliSession& session, const std::vector<std::string>& steps,
                   py::object progress) {
    PythonProgress sink(std::move(progress));
    std::vector<std::string> out;
    std::optional<std::string> refused;
    {
        py::gil_scoped_release released;
        // The output capture and the progress sink are the process's hooks: one study runs at a
        // time, and a call from another thread waits for it (without the GIL, which the running
        // study's progress takes).
        static std::mutex running;
        const std::lock_guard<std::mutex> one(running);
        const ScopedHook<ProgressSink> hook(&sink);
        try {
            out = session.Run(steps);
        } catch (const Refusal& refusal) {
            refused = refusal.reason;
        } catch (const CExperimentCancelled& stopped) {
            // A step that runs a window's command lets the stop out as the window sees it.
            refused = stopped.what();
        }
    }
    sink.RaiseIfStopped();
    for (const std::string& warning : session.Warnings()) {
        if (PyErr_WarnEx(PyExc_UserWarning, warning.c_str(), 1) != 0) throw py::error_already_set();
    }
    if (refused) throw py::value_error(*refused);
    return Joined(out);
}

std::unique_ptr<CliSession> NewSession(const std::vector<std::string>& options) {
    try {
        return std::make_unique<CliSession>(options);
    } catch (const Refusal& refusal) {
        throw py::value_error(refusal.reason);
    }
}

}  // namespace

PYBIND11_MODULE(_sivrak, m) {
    m.doc() = "sivrak-cli's steps in the Python process (use the package sivrak)";
    py::class_<CliSession>(m, "Session", "One run of sivrak-cli: its options and its document")
        .def(py::init(&NewSession), py::arg("options"),
             "A session with sivrak-cli's option words; ValueError as sivrak-cli refuses them")
        .def("run", &RunSteps, py::arg("steps"), py::arg("progress") = py::none(),
             "Runs sivrak-cli's step words after those run before; returns their standard "
             "output as bytes. ValueError with sivrak-cli's reason on a refused step, its "
             "warnings as UserWarning; progress(done, total) is called now and then")
        .def(
            "plevels",
            [](const CliSession& session) {
                const std::vector<double> levels = session.ShownPLevels();
                return py::array_t<double>(static_cast<py::ssize_t>(levels.size()), levels.data());
            },
            "Every p-level of the page shown, in full, as a numpy array (empty without them)");
    m.def("format_number", &TableNumber, py::arg("value"),
          "A number as sivrak's tables write it (the shortest text that reads back the same)");
}
