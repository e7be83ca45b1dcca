// The document's messages while a step runs: a warning is printed at once, naming the step, and
// the step goes on; any other message (an unreadable report, a lack of memory) is kept as the
// reason the step is refused.
#pragma once

#include <iostream>
#include <string>

#include "cli/step.h"
#include "platform/message_box.h"

class StepMessages : public MessageSink {
  public:
    explicit StepMessages(const Step& step) : m_step(step), m_installed(this) {}
    StepMessages(const StepMessages&) = delete;
    StepMessages& operator=(const StepMessages&) = delete;

    void ShowMessage(const std::string& text, MessageKind kind) override {
        if (kind == MB_ICONWARNING) {
            std::cerr << "sivrak-cli: " << m_step.description << ": warning: " << text << '\n';
            return;
        }
        m_last = text;
    }
    // The last message that was no warning; empty for none.
    const std::string& Last() const { return m_last; }

  private:
    const Step& m_step;
    ScopedHook<MessageSink> m_installed;
    std::string m_last;
};
