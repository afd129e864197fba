#pragma once

// The expressions of report templates (TEMPLATES.md, "Expressions"): names in brackets or bare
// ([Result.posiz], [evento], Page), literals, arithmetic, comparisons, AND/OR/NOT, built-in and
// user functions, and the aggregates SUM, COUNT, MIN, MAX and AVG. Names and functions are
// matched without regard to case. Parsing is bounded in length, nesting and node count.

#include "ReportError.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

namespace kvl::report {

constexpr int MaxExpressionLength = 16 * 1024;
constexpr int MaxExpressionDepth = 64;
constexpr int MaxExpressionNodes = 4096;

enum class AggregateKind { Sum, Count, Min, Max, Avg };

// What an expression reads while it is evaluated. Each call may throw ReportError.
class ExpressionContext {
public:
    virtual ~ExpressionContext() = default;
    // [Dataset.field]
    virtual QVariant fieldValue(const QString& dataset, const QString& field) = 0;
    // [name]: built-in values, the report's variables, then the resolver.
    virtual QVariant variable(const QString& name) = 0;
    // A function that is not built in; `name` as written.
    virtual QVariant callFunction(const QString& name, const QVariantList& args) = 0;
    // The value of the aggregate in `slot` (see Expression::aggregates).
    virtual QVariant aggregateValue(int slot) = 0;
};

struct ExprNode;
class Expression;

// An aggregate call found in an expression: the engine gives it a slot and feeds it the values of
// its argument row by row.
struct AggregateCall {
    AggregateKind kind;
    std::shared_ptr<const ExprNode> argument; // null for COUNT()
    QString band;                             // the data band named by a second argument
    int* slot;
};

class Expression {
public:
    Expression() = default;
    // Throws ReportError("column N: ...") for text that is no expression.
    static Expression parse(const QString& text);

    bool isEmpty() const { return !root_; }
    QString text() const { return text_; }
    QVariant evaluate(ExpressionContext& context) const;
    // True when a name of the expression is `name` (any case), e.g. TotalPages.
    bool usesName(const QString& name) const;
    void aggregates(std::vector<AggregateCall>& out) const;

    static QVariant evaluateNode(const ExprNode& node, ExpressionContext& context);

private:
    std::shared_ptr<const ExprNode> root_;
    QString text_;
};

// A text with expressions in brackets: "Giro [Laps.giro] di [TotalPages]". A bracket that holds a
// plain name is that name; otherwise its content is an expression.
class TextTemplate {
public:
    TextTemplate() = default;
    static TextTemplate parse(const QString& text); // throws ReportError
    QString evaluate(ExpressionContext& context) const;
    bool isEmpty() const { return parts_.empty(); }
    bool usesName(const QString& name) const;
    void aggregates(std::vector<AggregateCall>& out) const;

private:
    struct Part {
        QString literal;
        Expression expression;
    };
    std::vector<Part> parts_;
};

// Orders two values: as numbers when either is one and both can be, else as texts.
int CompareValues(const QVariant& a, const QVariant& b);
bool IsTrue(const QVariant& value);
// A number from a number or a numeric text (null counts as 0); false otherwise.
bool ValueToNumber(const QVariant& value, double& out);

// Text of a value as a template prints it: numbers without trailing zeros, dates as ISO text.
QString ValueToText(const QVariant& value);
// The number and date formats of the templates ("0.000", "#,##0", "dd/mm/yyyy hh:nn:ss").
QString FormatFloatText(const QString& format, double value);
QString FormatDateTimeText(const QString& format, const QVariant& value);

} // namespace kvl::report
