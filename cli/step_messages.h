// The document's messages while a step runs: a warning is shown at once as StepWarning shows it,
// and the step goes on; any other message (an unreadable report, a lack of memory) is kept as
// the reason the step is refused.
#pragma once

#include <iostream>
#include <string>

#include "cli/step.h"
#include "platform/message_box.h"

// A warning of a step, after which it goes on: to `outer` where a front end that runs the steps
// in its own process installed one before the step (the Python module's warnings), else on
// standard error, naming the step.
inline void StepWarning(const Step& step, const std::string& text, MessageSink* outer) {
    if (outer != nullptr) return outer->ShowMessage(text, MB_ICONWARNING);
    std::cerr << "sivrak-cli: " << step.description << ": warning: " << text << '\n';
}

class StepMessages : public MessageSink {
  public:
    explicit StepMessages(const Step& step) : m_step(step), m_installed(this) {}
    StepMessages(const StepMessages&) = delete;
    StepMessages& operator=(const StepMessages&) = delete;

    void ShowMessage(const std::string& text, MessageKind kind) override {
        if (kind == MB_ICONWARNING) return StepWarning(m_step, text, m_installed.Previous());
        m_last = text;
    }
    // The last message that was no warning; empty for none.
    const std::string& Last() const { return m_last; }

  private:
    const Step& m_step;
    ScopedHook<MessageSink> m_installed;
    std::string m_last;
};
