// The result equation language without a tree: macro expansion, compilation with its errors,
// the evaluator's arithmetic and guards, operands answered by the caller, and the checker that
// stands between stored code and the evaluator.

#include "ListModeEngine/ResultEquationKernel.h"

#include <gtest/gtest.h>

#include <QtCore/QHash>
#include <QtCore/QRandomGenerator>
#include <QtCore/QVariant>

#include <cfloat>
#include <cmath>
#include <vector>

using namespace zv::result;

namespace {

// Operands from tables: summations by text, units by name, a transform that doubles (to linear)
// or halves (to transformed) for parameters below a count, cluster counts by identifier.
class TableOperands : public ResultOperands
{
public:
    double SummationValue(const QString& text) override
    {
        asked.append(text);
        return summations.value(text, 0.0);
    }
    bool HasInformation() override { return information; }
    bool UnitNumber(const QString& name, double& value, bool& set) override
    {
        if (!units.contains(name))
            return false;
        value = units.value(name).first.toDouble();
        set = units.value(name).second;
        return true;
    }
    QString UnitText(const QString& name) override { return units.value(name).first.toString(); }
    bool MapParameter(int index, bool toLinear, double& x) override
    {
        mappedIndex = index;
        if (index >= parameters)
            return false;
        x = toLinear ? x * 2 : x / 2;
        return true;
    }
    double ClusterCount(quint64 identifier) override { return clusters.value(identifier, 0.0); }

    QHash<QString, double> summations;
    QHash<QString, std::pair<QVariant, bool>> units;
    bool information = true;
    int parameters = 0;
    int mappedIndex = -1;
    QHash<quint64, double> clusters;
    QStringList asked;
};

double Evaluated(const QString& text, ResultOperands& operands, bool* complete = nullptr)
{
    QString code;
    QString summations;
    CResultEqError error;
    EXPECT_TRUE(CompileResultEquation(text, code, summations, error, nullptr))
        << text.toStdString() << ": " << error.GetMessage().toStdString();
    double value = -12345;
    bool done = false;
    EXPECT_TRUE(EvaluateResultCode(code, operands, value, done, error)) << text.toStdString();
    if (complete)
        *complete = done;
    return value;
}

double Evaluated(const QString& text)
{
    NoResultOperands none;
    return Evaluated(text, none);
}

CResultEqError CompileError(const QString& text)
{
    QString code = QStringLiteral("kept");
    QString summations = QStringLiteral("kept too");
    CResultEqError error;
    EXPECT_FALSE(CompileResultEquation(text, code, summations, error)) << text.toStdString();
    EXPECT_EQ(code, QStringLiteral("kept")) << "a failed compile leaves the outputs alone";
    EXPECT_EQ(summations, QStringLiteral("kept too"));
    return error;
}

}  // namespace

TEST(ResultEquationLanguage, ArithmeticNumbersAndGuards)
{
    struct Case
    {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"-2*3", -6},
        {"2+3*4", 14},
        {"(2+3)*4", 20},
        {"-(2+3)*4", -20},
        {"+7-2-1", 4},
        {"8/2/2", 2},
        {"1E5", 100000},
        {"1e5", 100000},
        {"1E-5", 1e-5},
        {"2.5E+2", 250},
        {"1.2.3", 0},
        {"1/0", 0},
        {"FLOG(0)", 0},
        {"FLOG(-1)", 0},
        {"FL10(1000)", 3},
        {"FSQRT(-4)", 0},
        {"FSQRT(16)", 4},
        {"FSQR(3)", 9},
        {"FCUB(-2)", -8},
        {"FE10(2)", 100},
        {"FE10(400)", 1e308},
        {"FEXP(0)", 1},
        {"FBND(5,0,3)", 3},
        {"FBND(-1,0,3)", 0},
        {"FBND(2,0,3)", 2},
        {"FPWR(10,400)", 1e308},
        {"FPWR(2,3)", 8},
        {"1<2", 1},
        {"2<1", 0},
        {"2>1", 1},
        {"3=3", 1},
        {"3=4", 0},
        {"1&0", 0},
        {"2^3", 1},
        {"0|0", 0},
        {"0|5", 1},
        {"!0", 1},
        {"!7", 0},
        {"\"abc\"", 246},
        {"\"AB\"=\"ab\"", 1},
        {"\"AB\"=\"BA\"", 0},
        {"\"AB\"=115", 1},
        {"\"AB\"+0=\"BA\"+0", 1},
        {"", 0},
        {"  ", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Evaluated(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_DOUBLE_EQ(Evaluated(QStringLiteral("FSQRT(%1)").arg(DBL_MIN / 2, 0, 'g', 17)), 0.0);
}

TEST(ResultEquationLanguage, NaNInComparisonsAndLogic)
{
    TableOperands operands;
    operands.summations.insert(QStringLiteral("GSUM(G1)"), std::nan(""));
    EXPECT_EQ(Evaluated(QStringLiteral("GSUM(G1)<1"), operands), 0);
    EXPECT_EQ(Evaluated(QStringLiteral("GSUM(G1)>1"), operands), 0);
    EXPECT_EQ(Evaluated(QStringLiteral("GSUM(G1)=GSUM(G1)"), operands), 0);
    EXPECT_EQ(Evaluated(QStringLiteral("GSUM(G1)&1"), operands), 1) << "NaN counts as non-zero";
    EXPECT_EQ(Evaluated(QStringLiteral("GSUM(G1)|0"), operands), 1);
    EXPECT_EQ(Evaluated(QStringLiteral("!GSUM(G1)"), operands), 0);
}

TEST(ResultEquationLanguage, CompileErrorsNameTheirCause)
{
    struct Case
    {
        QString text;
        int code;
        QString message;
    };
    const Case cases[] = {
        {QStringLiteral("3+-2"), CResultEqError::kIllegalFactor, QStringLiteral("Illegal factor in equation")},
        {QStringLiteral("FLOG (2)"), CResultEqError::kIllegalFunction,
         QStringLiteral("Illegal function in equation (FLOG )")},
        {QStringLiteral("FNOPE(2)"), CResultEqError::kIllegalFunction,
         QStringLiteral("Illegal function in equation (FNOPE)")},
        {QStringLiteral("1 2"), CResultEqError::kIllegalCharacter, QStringLiteral("Illegal character in equation (2)")},
        {QStringLiteral("(1))"), CResultEqError::kIllegalCharacter, QStringLiteral("Illegal character in equation ())")},
        {QStringLiteral("1.5#"), CResultEqError::kIllegalCharacter, QStringLiteral("Illegal character in equation (#)")},
        {QStringLiteral("a"), CResultEqError::kIllegalCharacter, QStringLiteral("Illegal character in equation (A)")},
        {QStringLiteral("P1"), CResultEqError::kIllegalFactor, QStringLiteral("Illegal factor in equation")},
        {QStringLiteral("(1"), CResultEqError::kNoRightParenthesis, QStringLiteral("No right parenthesis found")},
        {QStringLiteral("FLOG(1"), CResultEqError::kNoRightParenthesis, QStringLiteral("No right parenthesis found")},
        {QStringLiteral("GSUM(G1"), CResultEqError::kNoRightParenthesis, QStringLiteral("No right parenthesis found")},
        {QStringLiteral("FLOG"), CResultEqError::kNoLeftParenthesis, QStringLiteral("No left parenthesis found")},
        {QStringLiteral("FPWR(1)"), CResultEqError::kMissingArgument, QStringLiteral("Missing a required argument")},
        {QStringLiteral("FBND(1,2)"), CResultEqError::kMissingArgument, QStringLiteral("Missing a required argument")},
        {QStringLiteral("FTTOL(P1)"), CResultEqError::kMissingArgument, QStringLiteral("Missing a required argument")},
        {QStringLiteral("FTTOL(1,2)"), CResultEqError::kIllegalTransformParameter,
         QStringLiteral("Illegal transform parameter.  Must be 'P' or 'p'")},
        {QStringLiteral("FLTOT(P,2)"), CResultEqError::kNoTransformNumber, QStringLiteral("No transform number found.")},
        {QStringLiteral("FTTOL(P0,2)"), CResultEqError::kIllegalRange, QStringLiteral("Illegal range (e.g. <0 or >255)")},
        {QStringLiteral("FTTOL(P257,2)"), CResultEqError::kIllegalRange, QStringLiteral("Illegal range (e.g. <0 or >255)")},
        {QStringLiteral("[ABC"), CResultEqError::kNoRightBracket, QStringLiteral("No right bracket found")},
        {QStringLiteral("\"abc"), CResultEqError::kNoRightQuote, QStringLiteral("No right quote found")},
        {QStringLiteral("\"[ABC]x\""), CResultEqError::kIllegalCharacter, QStringLiteral("Illegal character in equation (X)")},
        {QStringLiteral("\"[ABC]+1"), CResultEqError::kNoRightQuote, QStringLiteral("No right quote found")},
        {QStringLiteral("\"") + QString(256, QLatin1Char('x')) + QStringLiteral("\""), CResultEqError::kIllegalRange,
         QStringLiteral("Illegal range (e.g. <0 or >255)")},
        {QStringLiteral("1+\u00e9"), CResultEqError::kIllegalCharacter, QStringLiteral("Illegal character in equation (\u00c9)")},
    };
    for (const Case& c : cases) {
        const CResultEqError error = CompileError(c.text);
        EXPECT_EQ(error.GetCode(), c.code) << c.text.toStdString();
        EXPECT_EQ(error.GetMessage(), c.message) << c.text.toStdString();
    }
    // Positions: just after an illegal character, at the first letter of an unknown function.
    EXPECT_EQ(CompileError(QStringLiteral("1+#")).GetPosition(), 3);
    EXPECT_EQ(CompileError(QStringLiteral("2*FNOPE(2)")).GetPosition(), 3);
    EXPECT_EQ(CompileError(QStringLiteral("3+-2")).GetPosition(), 3);
    // The longest string that fits compiles.
    QString code;
    QString summations;
    CResultEqError error;
    EXPECT_TRUE(CompileResultEquation(QStringLiteral("\"") + QString(255, QLatin1Char('x')) + QStringLiteral("\""),
                                      code, summations, error));
}

namespace {

// The expansion of a text that must expand.
QString Expanded(const QString& upperText)
{
    QString expanded;
    CResultEqError error;
    EXPECT_TRUE(ExpandMacros(upperText, expanded, error)) << upperText.toStdString();
    return expanded;
}

}  // namespace

TEST(ResultEquationLanguage, MacrosExpandIntoSummations)
{
    EXPECT_EQ(Expanded(QStringLiteral("MEAN(G1;P1)")), QStringLiteral("(GSUM(G1;P1)/GSUM(G1))"));
    EXPECT_EQ(Expanded(QStringLiteral("LINMEDIAN(G1;P2)")), QStringLiteral("FTTOL(P2,GMED(G1;P2))"));
    EXPECT_EQ(Expanded(QStringLiteral("QSD(G1;P1)")), QStringLiteral("(GQ3(G1;P1)-GQ1(G1;P1))"))
        << "SD does not match inside QSD";
    EXPECT_EQ(Expanded(QStringLiteral("GMEAN(R1;C2)+MEAN(R2;C3)")),
              QStringLiteral("(GSUM(R1;C2)/GSUM(R1))+(GSUM(R2;C3)/GSUM(R2))"));
    EXPECT_EQ(Expanded(QStringLiteral("SD(G1;P1)")),
              QStringLiteral("FSQRT((GSUM(G1;P1;P1) - GSUM(G1)*(GSUM(G1;P1)/GSUM(G1))*(GSUM(G1;P1)/GSUM(G1)))/"
                             "(GSUM(G1)-1))"));
    EXPECT_EQ(Expanded(QStringLiteral("MEAN(G1)")), QStringLiteral("(GSUM(G1;)/GSUM(G1))"))
        << "a missing argument becomes empty";
    for (const char* unchanged : {"MEAN(G1;FLOG(2))", "SD(FTTOL(P1,3))", "XMEAN(G1;P1)", "MEAN()"})
        EXPECT_EQ(Expanded(QString::fromLatin1(unchanged)), QString::fromLatin1(unchanged)) << unchanged;

    QString code;
    QString summations;
    CResultEqError error;
    ASSERT_TRUE(CompileResultEquation(QStringLiteral("mean(g1;p1)"), code, summations, error));
    EXPECT_EQ(summations, QStringLiteral("GSUM(G1;P1)\tGSUM(G1)\t"));
    ASSERT_TRUE(CompileResultEquation(QStringLiteral("GSUM( G1 ; P1 )*2"), code, summations, error));
    EXPECT_EQ(summations, QStringLiteral("GSUM(G1;P1)\t")) << "blanks inside a summation are dropped";
}

TEST(ResultEquationLanguage, StatisticsMacrosMatchTwoPassFormulas)
{
    const std::vector<double> x = {3, 7, 8, 12, 20, 21};
    const std::vector<double> y = {1, 5, 4, 9, 15, 13};
    TableOperands operands;
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sx += x[i], sy += y[i], sxx += x[i] * x[i], syy += y[i] * y[i], sxy += x[i] * y[i];
    }
    operands.summations = {{QStringLiteral("GSUM(G1)"), double(x.size())}, {QStringLiteral("GSUM(G1;P1)"), sx},
                           {QStringLiteral("GSUM(G1;P2)"), sy},           {QStringLiteral("GSUM(G1;P1;P1)"), sxx},
                           {QStringLiteral("GSUM(G1;P2;P2)"), syy},       {QStringLiteral("GSUM(G1;P1;P2)"), sxy}};
    const double n = double(x.size());
    const double mx = sx / n, my = sy / n;
    double vx = 0, vy = 0, cxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        vx += (x[i] - mx) * (x[i] - mx), vy += (y[i] - my) * (y[i] - my), cxy += (x[i] - mx) * (y[i] - my);
    }
    vx /= n - 1, vy /= n - 1, cxy /= n - 1;
    EXPECT_NEAR(Evaluated(QStringLiteral("MEAN(G1;P1)"), operands), mx, 1e-12);
    EXPECT_NEAR(Evaluated(QStringLiteral("SD(G1;P1)"), operands), std::sqrt(vx), 1e-9);
    EXPECT_NEAR(Evaluated(QStringLiteral("VAR(G1;P1;P2)"), operands), cxy, 1e-9);
    EXPECT_NEAR(Evaluated(QStringLiteral("CC(G1;P1;P2)"), operands), cxy / std::sqrt(vx * vy), 1e-12);
    EXPECT_NEAR(Evaluated(QStringLiteral("CV(G1;P2)"), operands), std::sqrt(vy) / my, 1e-12);
    EXPECT_DOUBLE_EQ(Evaluated(QStringLiteral("GSUM(G9)+1"), operands), 1) << "a summation without a value reads 0";
}

TEST(ResultEquationLanguage, OperandsAnsweredByTheCaller)
{
    TableOperands operands;
    operands.units.insert(QStringLiteral("SET"), {QVariant(4.5), true});
    operands.units.insert(QStringLiteral("UNSET"), {QVariant(7), false});
    operands.units.insert(QStringLiteral("NAME"), {QVariant(QStringLiteral("abc")), true});
    bool complete = false;
    EXPECT_DOUBLE_EQ(Evaluated(QStringLiteral("[set]*2"), operands, &complete), 9);
    EXPECT_TRUE(complete);
    EXPECT_DOUBLE_EQ(Evaluated(QStringLiteral("[unset]"), operands, &complete), 7) << "an unset unit gives its value";
    EXPECT_FALSE(complete) << "and marks the value incomplete";
    EXPECT_DOUBLE_EQ(Evaluated(QStringLiteral("[MISSING]+1"), operands, &complete), 1);
    EXPECT_FALSE(complete);
    EXPECT_DOUBLE_EQ(Evaluated(QStringLiteral("[unset]+[set]"), operands, &complete), 11.5);
    EXPECT_TRUE(complete) << "the last unit read decides";
    EXPECT_DOUBLE_EQ(Evaluated(QStringLiteral("\"[name]\""), operands, &complete), 246);
    EXPECT_DOUBLE_EQ(Evaluated(QStringLiteral("\" [NAME]\"=\"ABC\""), operands), 1);
    EXPECT_DOUBLE_EQ(Evaluated(QStringLiteral("\"[missing]\""), operands), 0);
    operands.information = false;
    EXPECT_DOUBLE_EQ(Evaluated(QStringLiteral("[set]+1"), operands, &complete), 1);
    EXPECT_TRUE(complete) << "without an information object the flag stays";

    operands.parameters = 3;
    EXPECT_DOUBLE_EQ(Evaluated(QStringLiteral("FTTOL(P3,5)"), operands), 10);
    EXPECT_EQ(operands.mappedIndex, 2);
    EXPECT_DOUBLE_EQ(Evaluated(QStringLiteral("FLTOT(p1,5)+1"), operands), 3.5);
    EXPECT_DOUBLE_EQ(Evaluated(QStringLiteral("FTTOL(P4,5)+1"), operands), 1) << "a missing parameter gives 0";

    operands.clusters.insert(7, 42);
    EXPECT_DOUBLE_EQ(Evaluated(QStringLiteral("FCLUSTER(7)"), operands), 42);
    EXPECT_DOUBLE_EQ(Evaluated(QStringLiteral("FCLUSTER(-1)"), operands), 0);

    operands.asked.clear();
    operands.summations.insert(QStringLiteral("GXU(G1)"), 5);
    EXPECT_DOUBLE_EQ(Evaluated(QStringLiteral("gxu(g1)"), operands), 5);
    EXPECT_EQ(operands.asked, QStringList{QStringLiteral("GXU(G1)")});
}

TEST(ResultEquationLanguage, StringCodes)
{
    EXPECT_EQ(StringCode(QStringLiteral("abc")), 246);
    EXPECT_EQ(StringCode(QStringLiteral("AB")), 115);
    EXPECT_EQ(StringCode(QStringLiteral("BA")), 115);
    EXPECT_EQ(StringCode(QString()), 0);
    EXPECT_EQ(StringCode(QStringLiteral("\u00e9")), 0xC9 - 256 - 32) << "Latin-1 above 127 counts negative";
    EXPECT_EQ(StringCode(QStringLiteral("\u0416")), -32) << "beyond Latin-1 counts as 0";
    // The sum stops at the first partial sum above 2147483599.
    const qint64 code = StringCode(QString(20000, QLatin1Char('~')));
    EXPECT_GT(code, 2147483599);
    EXPECT_LT(code, qint64(2147483599) + 48 * 20000 + 200);
}

TEST(ResultEquationLanguage, StoredCodeIsCheckedBeforeItRuns)
{
    NoResultOperands none;
    QStringList valid;
    for (const char* text : {"1+2*3", "FBND(GSUM(G1),0,3)", "\"[X]\"=\"Y\"", "FTTOL(P2,[U])", "", "-FPWR(2,3)"}) {
        QString code;
        QString summations;
        CResultEqError error;
        ASSERT_TRUE(CompileResultEquation(QString::fromLatin1(text), code, summations, error)) << text;
        EXPECT_TRUE(IsValidResultCode(code)) << text;
        valid.append(code);
    }
    const auto bad = [](std::initializer_list<int> units) {
        QString code;
        for (int unit : units)
            code.append(QChar(char16_t(unit)));
        return code;
    };
    const QString badCodes[] = {
        QString(),                        // no final 0
        bad({kAdd, kEnd}),                // stack too short
        bad({kNumber, 0, 0, 0, kEnd}),    // number cut short
        bad({kIndex, 3, kIndex, 4, kEnd}),  // two values left
        bad({kSummation, kString, 9, 'G', kEnd}),  // string past the end
        bad({99, kEnd}),                  // unknown unit
        bad({kIndex, 300, kEnd}),         // operand out of range
        bad({kIndex, 1, kEnd, kEnd}),     // 0 before the end
        bad({kString, 1, 'A', kEnd}),     // a bare string operand
        bad({kIndex, 1, kIndex, 2, kBound, kEnd}),  // three needed
    };
    for (const QString& code : badCodes) {
        EXPECT_FALSE(IsValidResultCode(code));
        double value = 7;
        bool complete = false;
        CResultEqError error;
        if (code.isEmpty())
            continue;  // empty code is the empty equation: 0
        EXPECT_FALSE(EvaluateResultCode(code, none, value, complete, error));
        EXPECT_EQ(error.GetCode(), CResultEqError::kIllegalCode);
        EXPECT_EQ(value, 0);
    }
    // Every cut and every mutation of valid code is either accepted and runs, or refused: never a
    // read outside the code or the stack (the sanitizer build checks the reads).
    QRandomGenerator random(1234);
    for (const QString& code : valid) {
        for (qsizetype cut = 0; cut < code.size(); ++cut) {
            const QString prefix = code.left(cut);
            double value = 0;
            bool complete = false;
            CResultEqError error;
            EXPECT_FALSE(IsValidResultCode(prefix)) << "a cut code is refused";
            EXPECT_FALSE(EvaluateResultCode(prefix, none, value, complete, error) && !prefix.isEmpty());
        }
        for (int trial = 0; trial < 300; ++trial) {
            QString mutated = code;
            const qsizetype at = qsizetype(random.bounded(int(mutated.size())));
            mutated[at] = QChar(char16_t(random.bounded(300)));
            double value = 0;
            bool complete = false;
            CResultEqError error;
            const bool ran = EvaluateResultCode(mutated, none, value, complete, error);
            EXPECT_EQ(ran, IsValidResultCode(mutated));
        }
    }
}
