// The words of sivrak-cli's true models: "geometric(p)", "negbin(r,p)", "poisson(lambda)",
// "zigeom(pi,p)", "mixgeom(w,p1,p2)" and "pmf(FILE)", each the text the sweep's model column
// writes, and lists of them separated by commas outside the parentheses.
#pragma once

#include <string>
#include <vector>

#include "numerics/models/geom_method.h"
#include "numerics/models/true_model.h"

// The model words of a list: split at the commas outside parentheses; refused (naming `what`)
// for an empty item or a list given a model twice.
std::vector<std::string> ModelWords(const std::string& what, const std::string& list);

// The model a word names, the geometric law drawn by `method`; refused (naming `what` and the
// word) when it is no model's word or its values lie outside the model's domain. A pmf's file is
// read and checked only when `readFiles` is set, refused naming the file and the line.
TrueModel ReadModelWord(const std::string& what, const std::string& word, GeomMethod method,
                        bool readFiles);

// The models of a list, as ReadModelWord reads each.
std::vector<TrueModel> ReadModelList(const std::string& what, const std::string& list,
                                     GeomMethod method, bool readFiles);
