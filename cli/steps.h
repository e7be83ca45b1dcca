// sivrak-cli's steps: each written once as a row of steps.cpp (its name, its values, its lines
// in --help, what it needs of the document and gives it, how it is checked and how it runs: a
// StepForm), and what splits the words into steps, checks them and runs them.
#pragma once

#include <string>
#include <vector>

#include "cli/step.h"

// Splits the words into steps; refuses an unknown step or one short of values, naming it in
// `current`.
std::vector<Step> SplitSteps(const std::vector<std::string>& words, std::string& current);

// Everything about the steps that can be told before the first one runs, so that a mistake
// anywhere leaves no half-made files behind: each step's words and checks, and their order
// against what each needs. Refuses naming the step in `current`.
void CheckSteps(const std::vector<Step>& steps, const Options& options, std::string& current);

// Sets the document up as the options say (the source, its seed, the workers, the chi-square
// tails) and adds the view, before the first step runs.
void PrepareDocument(const Options& options, CSivrakDoc& doc, CSivrakView& view);

// Runs a step on the session; refuses when what it needs is not there after all.
void RunStep(Session& session, const Step& step);

// The steps' part of --help.
std::string StepsUsage();
