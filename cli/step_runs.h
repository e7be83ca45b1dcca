// The checks and runs of the steps, for their rows in steps.cpp: the document's commands and
// files (document_steps.cpp) and the sweeps (sweep_steps.cpp).
#pragma once

#include "cli/options.h"
#include "cli/step.h"

// The window's commands: parameters, generate, plevels, power.
void CheckParameters(const Step& step, const Options& options, const Foreseen&);
void RunParameters(Session& s, const Step& step);
void RunGenerate(Session& s, const Step& step);
void RunPLevels(Session& s, const Step& step);
void RunPower(Session& s, const Step& step);

// Reports and exports.
void RunOpen(Session& s, const Step& step);
void CheckSave(const Step& step, const Options& options, const Foreseen&);
void RunSave(Session& s, const Step& step);
void CheckExportStep(const Step& step, const Options& options, const Foreseen&);
void RunExport(Session& s, const Step& step);
void RunExportPLevels(Session& s, const Step& step);

// The sweeps, the search for n and the adding up of a sweep's parts.
void CheckSweep(const Step& step, const Options& options, const Foreseen&);
void RunSweep(Session& s, const Step& step);
void CheckSweepP(const Step& step, const Options& options, const Foreseen&);
void RunSweepP(Session& s, const Step& step);
void CheckSweepModels(const Step& step, const Options& options, const Foreseen&);
void RunSweepModels(Session& s, const Step& step);
void CheckSampleSize(const Step& step, const Options& options, const Foreseen& before);
void RunSampleSize(Session& s, const Step& step);
void RunCombine(Session& s, const Step& step);

// The test of the user's data.
void RunTest(Session& s, const Step& step);
