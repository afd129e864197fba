/*
 * Checks the expression language and the texts with bracketed expressions against a small fixed
 * set of names. Context answers for fields, variables and functions, and throws ReportError for
 * names it does not know. Eval() and Error() parse and evaluate a string with a new Context and
 * give back the value or the message as text, so the tests are mostly tables of input and expected
 * output. The later tests cover the limits on nesting and size, and where a bracket ends.
 */
#include "Common/report/Expression.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace kvl::report;

namespace {

// Names are compared without regard to case here, because the parser passes them on as they were
// written; the cases with RESULT.POSIZ and SALTOP1 depend on that.
class Context : public ExpressionContext {
public:
    QVariant fieldValue(const QString& dataset, const QString& field) override {
        if (dataset.compare(QLatin1String("Result"), Qt::CaseInsensitive) != 0)
            throw ReportError(QStringLiteral("unknown dataset '%1'").arg(dataset));
        // Keys must be lower case, since the lookup below lowers the field name. The time is
        // 61.234 seconds as a fraction of a day, the name has blanks for Trim to remove, and
        // "nulla" is a field that exists but holds no value.
        const QHash<QString, QVariant> row{{QStringLiteral("posiz"), 3},
                                           {QStringLiteral("tempo"), 61.234 / 86400},
                                           {QStringLiteral("pilota"), QStringLiteral("  Rossi  ")},
                                           {QStringLiteral("nulla"), QVariant()}};
        const auto it = row.constFind(field.toLower());
        if (it == row.constEnd())
            throw ReportError(QStringLiteral("dataset '%1' has no field '%2'").arg(dataset, field));
        return *it;
    }
    QVariant variable(const QString& name) override {
        // Text on purpose: the cases compare it with the number -1.
        if (name.compare(QLatin1String("saltop1"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("-1");
        if (name.compare(QLatin1String("zero"), Qt::CaseInsensitive) == 0)
            return 0;
        throw ReportError(QStringLiteral("unknown variable '%1'").arg(name));
    }
    QVariant callFunction(const QString& name, const QVariantList& args) override {
        // value(0) gives an invalid QVariant when no argument was passed, which converts to 0
        // instead of reading past the list.
        if (name.compare(QLatin1String("Twice"), Qt::CaseInsensitive) == 0)
            return args.value(0).toLongLong() * 2;
        throw ReportError(QStringLiteral("unknown function '%1'").arg(name));
    }
    QVariant aggregateValue(int) override { return 0; }
};

QString Eval(const QString& text) {
    Context c;
    return ValueToText(Expression::parse(text).evaluate(c));
}

// When nothing is thrown the value comes back behind "no error", so a case that wrongly succeeds
// shows in the failure what it produced.
QString Error(const QString& text) {
    Context c;
    try {
        const QString v = ValueToText(Expression::parse(text).evaluate(c));
        return QStringLiteral("no error, value ") + v;
    } catch (const ReportError& e) {
        return e.message();
    }
}

} // namespace

// Some rows pin down less obvious rules: Copy counts from 1 and stops at the end of the text, so
// Copy('Korvalin', 7, 10) is "in"; a missing value counts as 0 in a sum; -0.04 rounded to one
// decimal loses its minus sign; and 1 / [zero] passes where its branch is not evaluated.
TEST(Expression, Values) {
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 / 2", "3.5"},
        {"7 div 2", "3"},
        {"7 mod 3", "1"},
        {"-[Result.posiz] + 1", "-2"},
        {"'a' + 'b' + 1", "ab1"},
        {"'it''s'", "it's"},
        {"[Result.posiz] = 3", "True"},
        {"[RESULT.POSIZ] >= 4", "False"},
        {"[saltop1] = -1", "True"},   // a variable's text compared with a number
        {"[SALTOP1] <> -1", "False"}, // names in any case
        {"not (1 > 2) and (2 < 3 or 1 / [zero] = 1)", "True"},     // OR stops at its first truth
        {"IIF([Result.posiz] = 3, 'podio', 1 / [zero])", "podio"}, // only the branch taken runs
        {"iif(0, 'a', 'b')", "b"},
        {"TimeText([Result.tempo], 1)", "1:01.234"},
        {"TimeText([Result.tempo], 2, true)", "00:01:01.23"},
        {"Trim([Result.pilota])", "Rossi"},
        {"Copy('Korvalin', 2, 3)", "orv"},
        {"Copy('Korvalin', 7, 10)", "in"},
        {"Copy('Korvalin', 20, 1)", ""},
        {"FormatFloat('0.00', 3.14159)", "3.14"},
        {"FormatFloat('#,##0.0', 1234567.89)", "1,234,567.9"},
        {"FormatFloat('000', 7)", "007"},
        {"FormatFloat('0.0', -0.04)", "0.0"},
        {"FormatDateTime('dd/mm/yyyy hh:nn:ss', '2026-05-01T14:03:09')", "01/05/2026 14:03:09"},
        {"FormatDateTime('hh:mm', '2026-05-01T14:03:09')", "14:03"}, // m after an hour: minutes
        {"FormatDateTime('d mmm', '')", ""},
        {"Twice(21)", "42"},
        {"[Result.nulla] + 1", "1"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(QString::fromUtf8(c.expression)).toStdString(), c.value) << c.expression;
}

// Syntax errors carry a column counted from 1, and a missing end is reported one past the text:
// "[Result.posiz" has 13 characters, so the bracket is expected at column 14. Errors found while
// evaluating, such as a division by zero, have no column.
TEST(Expression, Errors) {
    const struct {
        const char* expression;
        const char* error;
    } cases[] = {
        {"1 / [zero]", "division by zero"},
        {"5 mod 0", "division by zero"},
        {"Nothing(1)", "unknown function 'Nothing'"},
        {"[nessuno]", "unknown variable 'nessuno'"},
        {"[Result.manca]", "dataset 'Result' has no field 'manca'"},
        {"[Result.posiz", "column 14: ']' expected"},
        {"(1 + 2", "column 7: ')' expected"},
        {"'open", "column 1: unclosed text literal"},
        {"1 +", "column 4: unexpected end of expression"},
        {"1 2", "column 3: unexpected '2'"},
        {"a # b", "column 3: unexpected character '#'"},
        {"SUM(SUM(1))", "column 5: an aggregate inside an aggregate"},
        {"IIF(1, 2)", "wrong number of arguments to IIF"},
        {"TimeText('x')", "TimeText: 'x' is no number"},
        {"'a' - 1", "arithmetic on a value that is no number"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Error(QString::fromUtf8(c.expression)).toStdString(), c.error) << c.expression;
}

TEST(Expression, BoundedNestingAndSize) {
    // Parentheses, signs and brackets are tried separately because each can nest on its own. The
    // texts stay below the length limit, so it is the nesting that stops them; the check looks at
    // the end of the message because a position may come before it.
    EXPECT_TRUE(
        Error(QString(200, QLatin1Char('(')) + QLatin1Char('1') + QString(200, QLatin1Char(')')))
            .endsWith(QLatin1String("expression nested too deeply")));
    EXPECT_TRUE(Error(QString(5000, QLatin1Char('-')) + QLatin1Char('1'))
                    .endsWith(QLatin1String("expression nested too deeply")));
    EXPECT_TRUE(Error(QString(5000, QLatin1Char('[')) + QLatin1Char('1'))
                    .endsWith(QLatin1String("expression nested too deeply")));
    QString many = QStringLiteral("1");
    // A flat sum of 6,001 characters is neither too deep nor too long, so it reaches the separate
    // limit on the size of an expression.
    for (int i = 0; i < 3000; ++i)
        many += QStringLiteral("+1");
    EXPECT_TRUE(Error(many).endsWith(QLatin1String("expression too large")));
    EXPECT_EQ(Error(QString(MaxExpressionLength + 1, QLatin1Char('1'))),
              QStringLiteral("expression longer than 16384 characters"));
}

TEST(TextTemplate, BracketsHoldNamesOrExpressions) {
    Context c;
    EXPECT_EQ(TextTemplate::parse(
                  QStringLiteral("Pos. [Result.posiz] - [IIF([saltop1] = -1, 'salto', 'no')]!"))
                  .evaluate(c),
              QStringLiteral("Pos. 3 - salto!"));
    // The ']' inside the quoted text does not close the bracket.
    EXPECT_EQ(TextTemplate::parse(QStringLiteral("[Copy('a]b', 1, 3)]")).evaluate(c),
              QStringLiteral("a]b"));
    EXPECT_TRUE(TextTemplate::parse(QStringLiteral("[Page] / [TotalPages]"))
                    .usesName(QStringLiteral("totalpages")));
    try {
        // The inner ']' closes [Result.tempo], so the bracket left open is the outer one, at
        // column 7 after "Tempo ".
        TextTemplate::parse(QStringLiteral("Tempo [TimeText([Result.tempo], 1)"));
        ADD_FAILURE() << "an unclosed bracket was taken";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("column 7: unclosed bracket"));
    }
}
