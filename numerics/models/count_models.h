// The true models beyond the geometric law, each drawn by inversion of its class table
// (class_table.h): two words of the source a variate, exact to the class probabilities at
// 2^-53. Each is a value with its parameters, its class probabilities P(X = k), its text (the
// form the command line reads back) and its generation; its table is built once, when it is
// made, and shared by its copies. A parameter out of the model's domain, or a law that needs
// more classes than kMaxModelClasses, is refused with std::invalid_argument.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "numerics/models/class_table.h"

// A parameter as the tables write numbers: the shortest decimal that reads back to it.
std::string ModelNumber(double value);

// What the models drawn by inversion share: their table and their generation.
class TabledModel {
  public:
    static constexpr const char* kGenerator = "inversion";
    virtual ~TabledModel() = default;
    // P(X = k) of the law (not of its table, DrawnProbability); 0 below 0 and past its support.
    virtual double Probability(int k) const = 0;
    // The form the command line reads back, such as "negbin(2,0.4)".
    virtual std::string Text() const = 0;
    const ClassTable& Table() const { return *m_table; }
    // values in order, two words of `words` (NextWord() gives the next) each.
    template <class Words>
    void Fill(std::vector<int>& values, Words& words) const {
        const ClassTable& table = *m_table;
        for (int& v : values) v = table.Draw(words);
    }

  protected:
    explicit TabledModel(const std::function<ClassTable::Tails(int)>& tails)
        : m_table(std::make_shared<const ClassTable>(tails)) {}

  private:
    std::shared_ptr<const ClassTable> m_table;
};

// The negative binomial law: the failures before the r-th success of probability p,
// P(k) = Gamma(k + r) / (Gamma(r) k!) p^r (1 - p)^k, for any real r > 0 and 0 < p <= 1; mean
// r (1 - p) / p, variance mean / p (overdispersed); r = 1 is the geometric law.
class NegBinModel final : public TabledModel {
  public:
    NegBinModel(double r, double p);
    static constexpr const char* kName = "negbin";
    double R() const { return m_r; }
    double P() const { return m_p; }
    double Probability(int k) const override;
    std::string Text() const override;  // "negbin(r,p)"

  private:
    double m_r;
    double m_p;
};

// The most a Poisson mean may be: its table reaches about lambda + 8.3 sqrt(lambda) classes
// (1,008,300 here) before the tail is below 2^-54, and every sample's frequency table and every
// chi-square class table runs that far, beyond which the work and memory of a sample grow
// without the test gaining anything.
inline constexpr double kMaxPoissonMean = 1e6;

// The Poisson law with mean lambda, 0 < lambda <= kMaxPoissonMean: P(k) = e^-lambda lambda^k / k!
// (variance = mean, underdispersed against the geometric law of that mean).
class PoissonModel final : public TabledModel {
  public:
    explicit PoissonModel(double lambda);
    static constexpr const char* kName = "poisson";
    double Lambda() const { return m_lambda; }
    double Probability(int k) const override;
    std::string Text() const override;  // "poisson(lambda)"

  private:
    double m_lambda;
};

// The zero-inflated geometric law: 0 with probability pi, else a geometric variate of p:
// P(0) = pi + (1 - pi) p, P(k) = (1 - pi) p (1 - p)^k; 0 <= pi <= 1, p a model p
// (kMinModelP to 1).
class ZiGeomModel final : public TabledModel {
  public:
    ZiGeomModel(double pi, double p);
    static constexpr const char* kName = "zigeom";
    double Pi() const { return m_pi; }
    double P() const { return m_p; }
    double Probability(int k) const override;
    std::string Text() const override;  // "zigeom(pi,p)"

  private:
    double m_pi;
    double m_p;
};

// A mixture of two geometric laws: P(k) = w p1 (1 - p1)^k + (1 - w) p2 (1 - p2)^k; 0 <= w <= 1,
// p1 and p2 model p's.
class MixGeomModel final : public TabledModel {
  public:
    MixGeomModel(double w, double p1, double p2);
    static constexpr const char* kName = "mixgeom";
    double W() const { return m_w; }
    double P1() const { return m_p1; }
    double P2() const { return m_p2; }
    double Probability(int k) const override;
    std::string Text() const override;  // "mixgeom(w,p1,p2)"

  private:
    double m_w;
    double m_p1;
    double m_p2;
};

// A law given by its probabilities of 0 .. K (as ReadPmfText reads them: each >= 0, adding up
// to 1 within 1e-9), drawn with each divided by their sum; `source` names it (the file's name).
class PmfModel final : public TabledModel {
  public:
    PmfModel(std::string source, std::vector<double> probabilities);
    static constexpr const char* kName = "pmf";
    const std::string& Source() const { return *m_source; }
    double Probability(int k) const override;
    std::string Text() const override;  // "pmf(source)"

  private:
    std::shared_ptr<const std::string> m_source;
    std::shared_ptr<const std::vector<double>> m_probabilities;  // as given
};
