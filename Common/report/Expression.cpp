/*
 * Turns expression text into a shared tree of nodes and evaluates that tree against an
 * ExpressionContext, which supplies variables, dataset fields, further functions and aggregate
 * results. Expression::parse runs Tokenize and then the recursive descent Parser; evaluateNode
 * later walks the finished tree, so syntax errors surface at parse time and value errors at
 * evaluation. TextTemplate cuts a text into literals and bracketed expressions and joins their
 * results through ValueToText. Aggregates are not computed here: aggregates() lists the calls with
 * a pointer to each one's slot, and that slot has to be filled in before evaluation asks the
 * context for the result.
 */
#include "Expression.h"

#include "Common/util/TextUtil.h"
#include "Common/util/TimeConv.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace kvl::report {

// Parentheses, brackets and unary plus have no kind of their own, because the parser returns the
// inner node for them.
enum class NodeKind { Literal, Name, Field, Negate, Not, Binary, Call, Aggregate };
enum class BinaryOp { Add, Sub, Mul, Div, IntDiv, Mod, Eq, Ne, Lt, Gt, Le, Ge, And, Or };

// One node for all kinds; the kind decides which members mean something. Nodes are built through a
// non-const pointer and then held as const, so a finished tree changes in nothing but slot.
struct ExprNode {
    NodeKind kind = NodeKind::Literal;
    QVariant value; // Literal
    QString name;   // Name, Call, Field (the dataset)
    QString field;  // Field
    QString upper;  // Call: the name in capitals
    BinaryOp op = BinaryOp::Add;
    AggregateKind aggregate = AggregateKind::Sum;
    QString band; // Aggregate
    // Mutable so that a number can be stored through the pointer CollectAggregates hands out,
    // although the tree is const. It is passed to aggregateValue as it stands, -1 until somebody
    // sets it.
    mutable int slot = -1;
    std::vector<std::shared_ptr<const ExprNode>> children;
};

namespace {

using NodePtr = std::shared_ptr<const ExprNode>;

enum class Tok { End, Number, String, Ident, Op, LBracket, RBracket, LParen, RParen, Comma, Dot };

struct Token {
    Tok kind = Tok::End;
    QString text;
    int column = 0;
};

// Columns are kept zero-based in the tokens and become one-based here, so callers pass token
// columns unchanged.
[[noreturn]] void Fail(int column, const QString& message) {
    throw ReportError(QStringLiteral("column %1: %2").arg(column + 1).arg(message));
}

// Splits the text in one pass and closes the list with an End token whose column is the text
// length. The parser relies on that last token: it is what peek() and take() stop at.
std::vector<Token> Tokenize(const QString& s) {
    std::vector<Token> out;
    int i = 0;
    const int n = static_cast<int>(s.size());
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.column = i;
        if (c.isDigit()) {
            int j = i;
            while (j < n && s[j].isDigit())
                ++j;
            // The point belongs to the number only when a digit follows. "1.5" is one token, while
            // "1." gives the number 1 and a separate Dot, which the parser then rejects.
            if (j + 1 < n && s[j] == QLatin1Char('.') && s[j + 1].isDigit()) {
                ++j;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            t.kind = Tok::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Either quote character opens a text and the same one must close it, so the other
            // kind can stand inside unescaped. 'it''s' and "it's" both give it's.
            QString text;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) { // a doubled quote stands for one
                        text += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                text += s[j++];
            }
            if (!closed)
                Fail(i, QStringLiteral("unclosed text literal"));
            t.kind = Tok::String;
            t.text = text;
            i = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
                ++j;
            t.kind = Tok::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else {
            // Tried before the single characters; otherwise "<=" would come out as "<" and "=" and
            // the comparison would fail to parse.
            static const QString two[] = {QStringLiteral("<>"), QStringLiteral("<="),
                                          QStringLiteral(">=")};
            bool matched = false;
            for (const QString& op : two) {
                if (QStringView(s).mid(i, 2) == op) {
                    t.kind = Tok::Op;
                    t.text = op;
                    i += 2;
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                switch (c.unicode()) {
                case '[':
                    t.kind = Tok::LBracket;
                    break;
                case ']':
                    t.kind = Tok::RBracket;
                    break;
                case '(':
                    t.kind = Tok::LParen;
                    break;
                case ')':
                    t.kind = Tok::RParen;
                    break;
                case ',':
                    t.kind = Tok::Comma;
                    break;
                case '.':
                    t.kind = Tok::Dot;
                    break;
                case '+':
                case '-':
                case '*':
                case '/':
                case '=':
                case '<':
                case '>':
                    t.kind = Tok::Op;
                    break;
                default:
                    Fail(i, QStringLiteral("unexpected character '%1'").arg(c));
                }
                t.text = QString(c);
                ++i;
            }
        }
        out.push_back(t);
    }
    // Kind and text keep their defaults, End and empty; the column puts errors about a cut-off
    // expression just behind the last character.
    Token end;
    end.column = n;
    out.push_back(end);
    return out;
}

// Keywords are ordinary identifiers to the tokenizer and are recognised by place, without regard
// to case: "AND", "And" and "and" are the same operator.
bool IsKeyword(const Token& t, const char* word) {
    return t.kind == Tok::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Recursive descent with one method per precedence level, loosest first: or, and, not, comparison,
// + and -, then * / div mod, then the signs, then primaries. Each level calls the next tighter one
// for its operands. A Parser serves one text; after an exception its counters and flags are not
// restored.
class Parser {
public:
    explicit Parser(const QString& text) : tokens_(Tokenize(text)) {}

    NodePtr parseAll() {
        NodePtr root = parseOr();
        // Anything left after a complete expression is an error. "1 2" parses the 1 and then
        // reports an unexpected '2' at column 3.
        if (peek().kind != Tok::End)
            Fail(peek().column, QStringLiteral("unexpected '%1'").arg(peek().text));
        return root;
    }

private:
    const Token& peek(int ahead = 0) const {
        // Looking beyond the end yields the End token, so the bracket rule can look three tokens
        // ahead without checking how many remain.
        const size_t i = std::min(pos_ + ahead, tokens_.size() - 1);
        return tokens_[i];
    }
    const Token& take() {
        const Token& t = tokens_[pos_];
        // The End token is not stepped over, so pos_ stays a valid index however often take() is
        // called. The returned reference stays good because tokens_ does not change after
        // construction.
        if (pos_ + 1 < tokens_.size())
            ++pos_;
        return t;
    }
    void expect(Tok kind, const char* what) {
        if (peek().kind != kind)
            Fail(peek().column, QStringLiteral("%1 expected").arg(QLatin1String(what)));
        take();
    }
    // Every node of the tree is made here, so the count covers the whole expression. It also
    // bounds the depth of chains such as 1+1+1, which grow to the left in a loop without going
    // through Depth.
    std::shared_ptr<ExprNode> node(NodeKind kind) {
        if (++nodes_ > MaxExpressionNodes)
            Fail(peek().column, QStringLiteral("expression too large"));
        auto n = std::make_shared<ExprNode>();
        n->kind = kind;
        return n;
    }
    // Counts recursion for as long as the object lives, to stop deep nesting before it exhausts
    // the stack. A level of parentheses costs two, one for the parenthesis and one for the parseOr
    // inside it.
    struct Depth {
        explicit Depth(Parser& p) : p_(p) {
            if (++p_.depth_ > MaxExpressionDepth)
                Fail(p_.peek().column, QStringLiteral("expression nested too deeply"));
        }
        ~Depth() { --p_.depth_; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
        Parser& p_;
    };

    NodePtr binary(BinaryOp op, NodePtr left, NodePtr right) {
        auto n = node(NodeKind::Binary);
        n->op = op;
        n->children = {std::move(left), std::move(right)};
        return n;
    }

    // Entry point for a full expression, used again for parentheses, brackets and call arguments.
    // The loop makes the operator group to the left.
    NodePtr parseOr() {
        const Depth d(*this);
        NodePtr left = parseAnd();
        while (IsKeyword(peek(), "or")) {
            take();
            left = binary(BinaryOp::Or, left, parseAnd());
        }
        return left;
    }
    // Binds tighter than or: "a or b and c" is a or (b and c).
    NodePtr parseAnd() {
        NodePtr left = parseNot();
        while (IsKeyword(peek(), "and")) {
            take();
            left = binary(BinaryOp::And, left, parseNot());
        }
        return left;
    }
    // Sits above the comparisons, so "not a = b" means not (a = b). It calls itself to allow "not
    // not a", which is why it takes a Depth.
    NodePtr parseNot() {
        if (IsKeyword(peek(), "not")) {
            const Depth d(*this);
            take();
            auto n = node(NodeKind::Not);
            n->children = {parseNot()};
            return n;
        }
        return parseComparison();
    }
    // Takes at most one comparison, using if instead of a loop. In "a < b < c" the second "<" is
    // left over and parseAll reports it.
    NodePtr parseComparison() {
        NodePtr left = parseAdditive();
        if (peek().kind == Tok::Op) {
            static const QHash<QString, BinaryOp> ops{
                {QStringLiteral("="), BinaryOp::Eq},  {QStringLiteral("<>"), BinaryOp::Ne},
                {QStringLiteral("<"), BinaryOp::Lt},  {QStringLiteral(">"), BinaryOp::Gt},
                {QStringLiteral("<="), BinaryOp::Le}, {QStringLiteral(">="), BinaryOp::Ge}};
            const auto it = ops.constFind(peek().text);
            // An operator missing from the table is left for the caller, so the token is taken
            // only after a match.
            if (it != ops.constEnd()) {
                take();
                left = binary(*it, left, parseAdditive());
            }
        }
        return left;
    }
    // Grouping to the left matters for subtraction: 10 - 3 - 2 becomes (10 - 3) - 2 = 5.
    NodePtr parseAdditive() {
        NodePtr left = parseMultiplicative();
        while (peek().kind == Tok::Op &&
               (peek().text == QLatin1String("+") || peek().text == QLatin1String("-"))) {
            const BinaryOp op = take().text == QLatin1String("+") ? BinaryOp::Add : BinaryOp::Sub;
            left = binary(op, left, parseMultiplicative());
        }
        return left;
    }
    // The operands come from parseUnary, so a sign binds tighter than the operator: -7 mod 2 is
    // (-7) mod 2.
    NodePtr parseMultiplicative() {
        NodePtr left = parseUnary();
        for (;;) {
            BinaryOp op;
            if (peek().kind == Tok::Op && peek().text == QLatin1String("*"))
                op = BinaryOp::Mul;
            else if (peek().kind == Tok::Op && peek().text == QLatin1String("/"))
                op = BinaryOp::Div;
            else if (IsKeyword(peek(), "div"))
                op = BinaryOp::IntDiv;
            else if (IsKeyword(peek(), "mod"))
                op = BinaryOp::Mod;
            else
                return left;
            take();
            left = binary(op, left, parseUnary());
        }
    }
    NodePtr parseUnary() {
        if (peek().kind == Tok::Op &&
            (peek().text == QLatin1String("-") || peek().text == QLatin1String("+"))) {
            const Depth d(*this);
            const bool negate = take().text == QLatin1String("-");
            NodePtr operand = parseUnary();
            // A plus sign leaves no node and forces no conversion, so +'a' is still the text a.
            if (!negate)
                return operand;
            auto n = node(NodeKind::Negate);
            n->children = {operand};
            return n;
        }
        return parsePrimary();
    }

    // Name or Dataset.field, from an identifier already seen.
    NodePtr parseName() {
        const Token first = take();
        // The dot is taken only when an identifier follows. Otherwise the name stands alone and
        // the dot is reported by whoever expects the next token.
        if (peek().kind == Tok::Dot && peek(1).kind == Tok::Ident) {
            take();
            auto n = node(NodeKind::Field);
            n->name = first.text;
            n->field = take().text;
            return n;
        }
        auto n = node(NodeKind::Name);
        n->name = first.text;
        return n;
    }

    // The tightest level: literals, grouping, names and calls. A token that can start none of
    // these is an error, with separate wording for the end of the text.
    NodePtr parsePrimary() {
        const Token& t = peek();
        switch (t.kind) {
        case Tok::Number: {
            auto n = node(NodeKind::Literal);
            const QString text = take().text;
            bool ok = false;
            const qlonglong i = text.toLongLong(&ok);
            // Digits that fit 64 bits stay integers, which keeps later arithmetic whole. "1.5" and
            // whole numbers too large for qlonglong fail the first conversion and become doubles.
            n->value = ok ? QVariant(i) : QVariant(text.toDouble());
            return n;
        }
        case Tok::String: {
            auto n = node(NodeKind::Literal);
            n->value = take().text;
            return n;
        }
        case Tok::LParen: {
            const Depth d(*this);
            take();
            NodePtr inner = parseOr();
            expect(Tok::RParen, "')'");
            return inner;
        }
        // The name test comes before the general rule, so a word in brackets is read as a name
        // even if it is otherwise a keyword: true is a literal, [true] asks the context for a
        // variable called true.
        case Tok::LBracket: {
            const Depth d(*this);
            take();
            NodePtr inner;
            // [Name] and [Dataset.field] are names; anything else in brackets is an expression.
            if (peek().kind == Tok::Ident &&
                (peek(1).kind == Tok::RBracket ||
                 (peek(1).kind == Tok::Dot && peek(2).kind == Tok::Ident &&
                  peek(3).kind == Tok::RBracket)))
                inner = parseName();
            else
                inner = parseOr();
            expect(Tok::RBracket, "']'");
            return inner;
        }
        case Tok::Ident: {
            if (IsKeyword(t, "true") || IsKeyword(t, "false")) {
                auto n = node(NodeKind::Literal);
                n->value = IsKeyword(take(), "true");
                return n;
            }
            // A name directly followed by "(" is a call; spaces between them do not matter because
            // the tokenizer drops them.
            if (peek(1).kind == Tok::LParen)
                return parseCall();
            return parseName();
        }
        default:
            if (t.kind == Tok::End)
                Fail(t.column, QStringLiteral("unexpected end of expression"));
            Fail(t.column, QStringLiteral("unexpected '%1'").arg(t.text));
        }
    }

    // Parses the arguments first and only then decides how to use them, since an aggregate's last
    // argument may be a band name and not a value. Other functions accept any number of arguments
    // here; their count is checked at evaluation.
    NodePtr parseCall() {
        const Depth d(*this);
        const Token name = take();
        const int column = name.column;
        take(); // (
        const QString upper = name.text.toUpper();
        static const QHash<QString, AggregateKind> aggregates{
            {QStringLiteral("SUM"), AggregateKind::Sum},
            {QStringLiteral("COUNT"), AggregateKind::Count},
            {QStringLiteral("MIN"), AggregateKind::Min},
            {QStringLiteral("MAX"), AggregateKind::Max},
            {QStringLiteral("AVG"), AggregateKind::Avg}};
        const auto agg = aggregates.constFind(upper);
        const bool isAggregate = agg != aggregates.constEnd();
        // The flag is inherited by everything nested in the arguments, so SUM(IIF(a, SUM(b), 0))
        // is refused as well as SUM(SUM(b)).
        if (isAggregate && insideAggregate_)
            Fail(column, QStringLiteral("an aggregate inside an aggregate"));
        const bool outer = insideAggregate_;
        insideAggregate_ = insideAggregate_ || isAggregate;
        std::vector<NodePtr> args;
        if (peek().kind != Tok::RParen) {
            for (;;) {
                args.push_back(parseOr());
                if (peek().kind != Tok::Comma)
                    break;
                take();
            }
        }
        expect(Tok::RParen, "')'");
        // Restoring the former value, not false, keeps the ban in force after an ordinary call
        // inside an aggregate has ended.
        insideAggregate_ = outer;
        if (agg != aggregates.constEnd()) {
            auto n = node(NodeKind::Aggregate);
            n->aggregate = *agg;
            n->name = name.text;
            // COUNT([band]); the others (value [, band]).
            const size_t valueArgs = *agg == AggregateKind::Count ? 0 : 1;
            if (args.size() < valueArgs || args.size() > valueArgs + 1)
                Fail(column, QStringLiteral("wrong number of arguments to %1").arg(name.text));
            // Only the value becomes a child. In SUM([Ds.Price], Band1) the child is the field and
            // band is "Band1", so tree walks do not mistake the band for a variable.
            if (valueArgs == 1)
                n->children = {args[0]};
            if (args.size() > valueArgs) {
                const NodePtr& b = args[valueArgs];
                if (b->kind == NodeKind::Name)
                    n->band = b->name;
                else if (b->kind == NodeKind::Literal && b->value.typeId() == QMetaType::QString)
                    n->band = b->value.toString();
                else
                    Fail(column, QStringLiteral("%1 wants a band name").arg(name.text));
            }
            return n;
        }
        auto n = node(NodeKind::Call);
        n->name = name.text;
        n->upper = upper;
        n->children = std::move(args);
        return n;
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
    int depth_ = 0;
    int nodes_ = 0;
    bool insideAggregate_ = false;
};

// Bool counts as a number, and through this as an integer too: true + 1 gives 2.
bool IsNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}
bool IsInteger(const QVariant& v) {
    return IsNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

// A number from a value that holds one (a numeric text too); false otherwise.
bool ToNumber(const QVariant& v, double& out) {
    // Text is handled before the null check, so an empty text is no number while a null without a
    // text type counts as 0. Text is read with a point as decimal sign whatever the locale.
    if (IsNumber(v)) {
        out = v.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        out = v.toString().trimmed().toDouble(&ok);
        return ok;
    }
    if (v.isNull()) {
        out = 0;
        return true;
    }
    return false;
}

// The strict form of ToNumber for operands that must be numeric. The function name goes into the
// message, and the offending value is cut to 40 characters.
double NumberArg(const QVariant& v, const char* function) {
    double d = 0;
    if (!ToNumber(v, d))
        throw ReportError(QStringLiteral("%1: '%2' is no number")
                              .arg(QLatin1String(function), ValueToText(v).left(40)));
    return d;
}

// Does not throw: true, non-zero numbers, numeric text other than zero and the word true in any
// case hold; all else, such as null, dates or the text yes, is false.
bool Truth(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    double d = 0;
    if (IsNumber(v))
        return v.toDouble() != 0;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (ToNumber(v, d))
            return d != 0;
        return false;
    }
    return false;
}

// Compares as numbers if one side is a number, or exactly one is null, and both convert; otherwise
// as case-sensitive text. So 10 against '9' gives 1, but '10' against '9' gives -1 because both
// are texts. Dates compare as text too, and their year-first form sorts by time.
int Compare(const QVariant& a, const QVariant& b) {
    double x = 0, y = 0;
    if ((IsNumber(a) || IsNumber(b) || (a.isNull() != b.isNull())) && ToNumber(a, x) &&
        ToNumber(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    const QString s = ValueToText(a), t = ValueToText(b);
    return s < t ? -1 : (s > t ? 1 : 0);
}

QVariant Arithmetic(BinaryOp op, const QVariant& a, const QVariant& b) {
    // One text operand is enough to make + a concatenation: '1' + 2 is "12". The other operators
    // convert numeric text instead, so '5' * 2 is 10.
    if (op == BinaryOp::Add &&
        (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString))
        return ValueToText(a) + ValueToText(b);
    double x = 0, y = 0;
    if (!ToNumber(a, x) || !ToNumber(b, y))
        throw ReportError(QStringLiteral("arithmetic on a value that is no number"));
    // The result stays an integer only when both operands are integers; numeric text and null do
    // not count as such and lead to a double.
    const bool ints = IsInteger(a) && IsInteger(b);
    switch (op) {
    case BinaryOp::Add:
        return ints ? QVariant(a.toLongLong() + b.toLongLong()) : QVariant(x + y);
    case BinaryOp::Sub:
        return ints ? QVariant(a.toLongLong() - b.toLongLong()) : QVariant(x - y);
    case BinaryOp::Mul:
        return ints ? QVariant(a.toLongLong() * b.toLongLong()) : QVariant(x * y);
    case BinaryOp::Div:
        if (y == 0)
            throw ReportError(QStringLiteral("division by zero"));
        // Division gives a double even for integers: 7 / 2 is 3.5. A whole result such as 6 / 2
        // still prints as "3" through ValueToText.
        return x / y;
    case BinaryOp::IntDiv:
    case BinaryOp::Mod: {
        // Both operands lose their fraction before the division, so 7.9 div 2.9 is 7 / 2 = 3. The
        // zero test follows the cast because 5 div 0.5 also ends up with a divisor of 0. The
        // remainder takes the sign of the left operand: -7 mod 2 is -1.
        const qlonglong i = static_cast<qlonglong>(x), j = static_cast<qlonglong>(y);
        if (j == 0)
            throw ReportError(QStringLiteral("division by zero"));
        // The smallest qlonglong divided by -1 does not fit the type and is undefined in C++, for
        // % as well. The quotient is given as a double and the remainder as 0.
        if (i == std::numeric_limits<qlonglong>::min() && j == -1)
            return op == BinaryOp::Mod ? QVariant(0LL) : QVariant(x / y);
        return op == BinaryOp::Mod ? QVariant(i % j) : QVariant(i / j);
    }
    default:
        return {};
    }
}

// Tries the functions known here and sets found to false for other names, which sends the call on
// to the context. These names therefore win over a context function of the same name. Arguments
// are evaluated through arg() when needed, not beforehand.
QVariant CallBuiltIn(const ExprNode& n, ExpressionContext& c, bool& found) {
    found = true;
    const auto arg = [&](size_t i) { return Expression::evaluateNode(*n.children[i], c); };
    const auto want = [&](size_t low, size_t high) {
        if (n.children.size() < low || n.children.size() > high)
            throw ReportError(QStringLiteral("wrong number of arguments to %1").arg(n.name));
    };
    if (n.upper == QLatin1String("IIF")) {
        want(3, 3);
        // This allows guards such as IIF(n = 0, 0, 10 / n), where evaluating both branches would
        // throw for n = 0.
        return Truth(arg(0)) ? arg(1) : arg(2); // only the branch taken is evaluated
    }
    if (n.upper == QLatin1String("TIMETEXT")) {
        want(1, 3);
        const double t = NumberArg(arg(0), "TimeText");
        const int mode =
            n.children.size() > 1 ? static_cast<int>(NumberArg(arg(1), "TimeText")) : 0;
        const bool hundredths = n.children.size() > 2 && Truth(arg(2));
        return kvl::TimeToText(t, mode, hundredths);
    }
    if (n.upper == QLatin1String("FORMATDATETIME")) {
        want(2, 2);
        return FormatDateTimeText(ValueToText(arg(0)), arg(1));
    }
    if (n.upper == QLatin1String("FORMATFLOAT")) {
        want(2, 2);
        return FormatFloatText(ValueToText(arg(0)), NumberArg(arg(1), "FormatFloat"));
    }
    if (n.upper == QLatin1String("TRIM")) {
        want(1, 1);
        return ValueToText(arg(0)).trimmed();
    }
    if (n.upper == QLatin1String("COPY")) {
        want(3, 3);
        const QString s = ValueToText(arg(0));
        const double from = NumberArg(arg(1), "Copy"), count = NumberArg(arg(2), "Copy");
        if (count <= 0 || from > s.size())
            return QString();
        // Positions count from 1: Copy('abcdef', 2, 3) starts at index 1 and gives "bcd". A start
        // below 1 is moved to the first character without shortening the count.
        const qsizetype start = from < 1 ? 0 : static_cast<qsizetype>(from) - 1;
        // Limiting the count to the text length while it is still a double keeps a huge count
        // within the range of the cast.
        return s.mid(start, static_cast<qsizetype>(std::min<double>(count, s.size())));
    }
    found = false;
    return {};
}

// Lists the aggregates in tree order, parents before children. The pointer to slot is good only
// while the tree lives.
void CollectAggregates(const ExprNode& n, std::vector<AggregateCall>& out) {
    if (n.kind == NodeKind::Aggregate)
        out.push_back({n.aggregate, n.children.empty() ? nullptr : n.children[0], n.band, &n.slot});
    for (const auto& child : n.children)
        CollectAggregates(*child, out);
}

// Looks at variable names only: dataset fields, function names and the band of an aggregate do not
// count, but names inside call and aggregate arguments do.
bool UsesName(const ExprNode& n, const QString& name) {
    if (n.kind == NodeKind::Name && n.name.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    for (const auto& child : n.children)
        if (UsesName(*child, name))
            return true;
    return false;
}

} // namespace

Expression Expression::parse(const QString& text) {
    // Checked before tokenizing, so an oversized text costs no further work.
    if (text.size() > MaxExpressionLength)
        throw ReportError(
            QStringLiteral("expression longer than %1 characters").arg(MaxExpressionLength));
    Expression e;
    e.text_ = text;
    // A blank text is no error. It leaves root_ unset, and evaluate() then gives a null value.
    if (text.trimmed().isEmpty())
        return e;
    Parser p(text);
    e.root_ = p.parseAll();
    return e;
}

QVariant Expression::evaluate(ExpressionContext& context) const {
    return root_ ? evaluateNode(*root_, context) : QVariant();
}

bool Expression::usesName(const QString& name) const {
    return root_ && UsesName(*root_, name);
}

void Expression::aggregates(std::vector<AggregateCall>& out) const {
    if (root_)
        CollectAggregates(*root_, out);
}

// Evaluates a node by recursion, operands before operators. Errors are thrown as exceptions and
// end the whole evaluation.
QVariant Expression::evaluateNode(const ExprNode& n, ExpressionContext& c) {
    switch (n.kind) {
    case NodeKind::Literal:
        return n.value;
    case NodeKind::Name:
        return c.variable(n.name);
    case NodeKind::Field:
        return c.fieldValue(n.name, n.field);
    case NodeKind::Negate: {
        const QVariant v = evaluateNode(*n.children[0], c);
        // Integers are negated as integers; a double or numeric text gives a double, and text that
        // is no number throws.
        if (IsInteger(v))
            return -v.toLongLong();
        return -NumberArg(v, "-");
    }
    case NodeKind::Not:
        return !Truth(evaluateNode(*n.children[0], c));
    case NodeKind::Binary: {
        // And and or stop as soon as the left side decides, so the right side may rely on it: "n
        // <> 0 and 10 / n > 1" does not divide when n is 0. The result is a bool, not one of the
        // operands.
        if (n.op == BinaryOp::And)
            return Truth(evaluateNode(*n.children[0], c)) && Truth(evaluateNode(*n.children[1], c));
        if (n.op == BinaryOp::Or)
            return Truth(evaluateNode(*n.children[0], c)) || Truth(evaluateNode(*n.children[1], c));
        const QVariant a = evaluateNode(*n.children[0], c);
        const QVariant b = evaluateNode(*n.children[1], c);
        switch (n.op) {
        case BinaryOp::Eq:
            return Compare(a, b) == 0;
        case BinaryOp::Ne:
            return Compare(a, b) != 0;
        case BinaryOp::Lt:
            return Compare(a, b) < 0;
        case BinaryOp::Gt:
            return Compare(a, b) > 0;
        case BinaryOp::Le:
            return Compare(a, b) <= 0;
        case BinaryOp::Ge:
            return Compare(a, b) >= 0;
        default:
            return Arithmetic(n.op, a, b);
        }
    }
    case NodeKind::Call: {
        bool found = false;
        QVariant v = CallBuiltIn(n, c, found);
        if (found)
            return v;
        // Unlike the built-ins, a context function gets all its arguments evaluated, from left to
        // right, and its name as written in the text.
        QVariantList args;
        args.reserve(static_cast<qsizetype>(n.children.size()));
        for (const auto& child : n.children)
            args.append(evaluateNode(*child, c));
        return c.callFunction(n.name, args);
    }
    case NodeKind::Aggregate:
        // The child expression is not evaluated here; it was handed out by CollectAggregates, and
        // the context answers by slot number.
        return c.aggregateValue(n.slot);
    }
    return {};
}

// ---- Text templates

TextTemplate TextTemplate::parse(const QString& text) {
    TextTemplate t;
    QString literal;
    const int n = static_cast<int>(text.size());
    int i = 0;
    while (i < n) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        // The matching bracket: nested brackets and quoted texts inside count.
        int depth = 0, j = i;
        // Quotes are tracked only from an opening bracket on, so an apostrophe or a stray "]" in
        // the plain text is literal. In "Sum [SUM([Ds.A])]" the depth goes 1, 2, 1, 0 and the last
        // bracket ends the part. A doubled quote closes and reopens the text at once, which needs
        // no special case.
        QChar quote;
        for (; j < n; ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char(']') && --depth == 0) {
                break;
            }
        }
        if (j >= n)
            throw ReportError(QStringLiteral("column %1: unclosed bracket").arg(i + 1));
        Part p;
        p.literal = literal;
        literal.clear();
        try {
            // The brackets are passed along, so the parser's rule for bracketed names applies.
            // Columns in its messages therefore count from the opening bracket, and "[]" is an
            // error, not an empty expression.
            p.expression = Expression::parse(text.mid(i, j - i + 1));
        } catch (const ReportError& e) {
            throw ReportError(QStringLiteral("in [%1]: %2")
                                  .arg(text.mid(i + 1, std::min(j - i - 1, 60)), e.message()));
        }
        t.parts_.push_back(std::move(p));
        if (t.parts_.size() > static_cast<size_t>(MaxExpressionNodes))
            throw ReportError(QStringLiteral("too many expressions in one text"));
        i = j + 1;
    }
    // Text after the last bracket becomes a part without an expression, which evaluate() skips
    // after adding the literal.
    if (!literal.isEmpty())
        t.parts_.push_back({literal, {}});
    return t;
}

QString TextTemplate::evaluate(ExpressionContext& context) const {
    QString out;
    for (const Part& p : parts_) {
        out += p.literal;
        if (!p.expression.isEmpty())
            out += ValueToText(p.expression.evaluate(context));
    }
    return out;
}

bool TextTemplate::usesName(const QString& name) const {
    for (const Part& p : parts_)
        if (p.expression.usesName(name))
            return true;
    return false;
}

// Appends to out without clearing it, so the calls of several texts can be gathered in one list.
void TextTemplate::aggregates(std::vector<AggregateCall>& out) const {
    for (const Part& p : parts_)
        p.expression.aggregates(out);
}

// ---- Value texts

int CompareValues(const QVariant& a, const QVariant& b) {
    // This and the two functions below give other code the same comparison, truth and number rules
    // that the operators use.
    return Compare(a, b);
}

bool IsTrue(const QVariant& value) {
    return Truth(value);
}

bool ValueToNumber(const QVariant& value, double& out) {
    return ToNumber(value, out);
}

QString ValueToText(const QVariant& v) {
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Whole values print without point or exponent. Below 1e15 the cast to qlonglong is exact;
        // larger values take the general form, where 1e15 reads "1e+15".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qlonglong>(d));
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as "0.3".
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QByteArray:
        return {}; // a blob (a picture) has no text
    default:
        return v.toString();
    }
}

QString FormatFloatText(const QString& format, double value) {
    // "0.00", "#,##0.000", "0": decimals after the point, a comma for thousands groups, the
    // zeros before the point as the least number of digits.
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? format : format.left(point);
    int decimals = 0;
    if (point >= 0)
        for (qsizetype i = point + 1; i < format.size(); ++i)
            if (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#'))
                ++decimals;
    // With "#,##0.00" the value 1234.5 has one required digit, two decimals and grouping:
    // "1234.50" is split into "1234" and ".50", and the result is "1,234.50".
    const int minDigits = static_cast<int>(whole.count(QLatin1Char('0')));
    const bool groups = whole.contains(QLatin1Char(','));
    if (!std::isfinite(value))
        return QString::number(value);
    QString digits = QString::number(std::fabs(value), 'f', std::min(decimals, 15));
    // The sign is decided on the rounded digits, so -0.001 with "0.00" gives "0.00" and not
    // "-0.00".
    const bool negative = value < 0 && digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString intPart = dot < 0 ? digits : digits.left(dot);
    const QString frac = dot < 0 ? QString() : digits.mid(dot);
    // Without a 0 before the point a lone zero is dropped: 0.5 with "#.00" is ".50".
    if (intPart == QLatin1String("0") && minDigits == 0)
        intPart.clear();
    // Padding comes before grouping so that added zeros are grouped too: 5 with "0,000" becomes
    // "0005" and then "0,005".
    while (intPart.size() < minDigits)
        intPart.prepend(QLatin1Char('0'));
    if (groups)
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + intPart + frac;
}

// Brings the value to a QDateTime first and then walks the format by runs of equal letters. A
// value that yields no valid date gives an empty text, not an error.
QString FormatDateTimeText(const QString& format, const QVariant& value) {
    QDateTime dt;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        dt = value.toDateTime();
        break;
    case QMetaType::QDate:
        dt = value.toDate().startOfDay();
        break;
    case QMetaType::QTime:
        // A bare time needs some date to form a valid QDateTime; date letters in the format would
        // print this one.
        dt = QDateTime(QDate(1899, 12, 30), value.toTime());
        break;
    default: {
        double d = 0;
        if (IsNumber(value)) {
            dt = kvl::DaysToDateTime(value.toDouble());
        } else {
            const QString s = value.toString().trimmed();
            // Text is tried as an ISO date with time, then as an ISO date at the start of the day,
            // and last as a day number.
            dt = QDateTime::fromString(s, Qt::ISODateWithMs);
            if (!dt.isValid())
                dt = QDate::fromString(s, Qt::ISODate).startOfDay();
            // The test for empty text matters for null: ToNumber turns it into 0, which would
            // otherwise print as a date instead of nothing.
            if (!dt.isValid() && ToNumber(value, d) && !s.isEmpty())
                dt = kvl::DaysToDateTime(d);
        }
    }
    }
    if (!dt.isValid())
        return {};
    QString out;
    const int n = static_cast<int>(format.size());
    bool afterHour = false;
    for (int i = 0; i < n;) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = static_cast<int>(format.indexOf(c, i + 1));
            // Quoted text is copied without the quotes; if the closing one is missing, the rest of
            // the format is taken literally.
            out += format.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        int run = 1;
        // Upper and lower case belong to the same run, so "YYYY", "yyyy" and "Yyyy" act alike.
        while (i + run < n && format[i + run].toLower() == c.toLower())
            ++run;
        const QChar l = c.toLower();
        const auto num = [](int v, int width) {
            return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
        };
        if (l == QLatin1Char('y')) {
            out += run <= 2 ? num(dt.date().year() % 100, 2) : num(dt.date().year(), 4);
        } else if (l == QLatin1Char('m')) {
            // As in the templates' format: m after an hour is the minute.
            out += afterHour ? num(dt.time().minute(), run >= 2 ? 2 : 1)
                             : num(dt.date().month(), run >= 2 ? 2 : 1);
        } else if (l == QLatin1Char('d')) {
            out += num(dt.date().day(), run >= 2 ? 2 : 1);
        } else if (l == QLatin1Char('h')) {
            out += num(dt.time().hour(), run >= 2 ? 2 : 1);
        } else if (l == QLatin1Char('n')) {
            out += num(dt.time().minute(), run >= 2 ? 2 : 1);
        } else if (l == QLatin1Char('s')) {
            out += num(dt.time().second(), run >= 2 ? 2 : 1);
        } else if (l == QLatin1Char('z')) {
            // Three letters pad the milliseconds: 7 gives "007" with zzz and "7" with z.
            out += num(dt.time().msec(), run >= 3 ? 3 : 1);
        } else {
            out += format.mid(i, run);
        }
        // Colons, spaces and m itself keep the hour in force; any other unquoted character ends
        // it. In "dd.mm.yyyy hh:mm" the first mm follows a point and is the month, the second
        // follows hh and a colon and is the minute.
        if (l == QLatin1Char('h'))
            afterHour = true;
        else if (l != QLatin1Char(':') && l != QLatin1Char(' ') && l != QLatin1Char('m'))
            afterHour = false;
        i += run;
    }
    return out;
}

} // namespace kvl::report
