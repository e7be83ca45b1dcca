// One run of sivrak-cli kept as an object: its options, its document and view, and the steps run
// on them so far. Each Run goes on from where the document and its random stream stand, as the
// next steps of the same command line would.
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "document/sivrak_doc.h"
#include "platform/message_box.h"
#include "view/sivrak_view.h"

class CliSession {
  public:
    // The options as sivrak-cli's words (--source philox, --seed 3, ...); refuses (Refusal) what
    // sivrak-cli refuses, and any step among them.
    explicit CliSession(const std::vector<std::string>& optionWords);
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;
    ~CliSession();

    // Runs the steps, given as sivrak-cli's words, after those run before; returns what they
    // wrote to standard output, in the pieces written. Every step is checked before the first runs,
    // as sivrak-cli checks them; a refused step throws Refusal with sivrak-cli's reason, and the
    // steps before it stay run. The words of a step are checked against what the steps run before
    // give.
    std::vector<std::string> Run(const std::vector<std::string>& stepWords);

    // The warnings of the last Run's steps (the data left as a single group, ...), which
    // sivrak-cli prints on standard error, and the messages that came with no step.
    const std::vector<std::string>& Warnings() const { return m_warnings.texts; }

    // The p-levels of the page shown, in full (export-plevels' numbers); none without them.
    std::vector<double> ShownPLevels() const;

  private:
    struct WarningList : MessageSink {
        void ShowMessage(const std::string& text, MessageKind) override { texts.push_back(text); }
        std::vector<std::string> texts;
    };

    Options m_options;
    WarningList m_warnings;
    CSivrakDoc m_doc;  // seeds from the clock unless --seed
    CSivrakView m_view;
    std::vector<std::string> m_ran;  // the words of the steps run so far
};
