// Any text as an expression and as a text with bracketed expressions, parsed and evaluated with
// every name known: a value or a ReportError, never a crash.

#include "Common/report/Expression.h"

#include <cstddef>
#include <cstdint>

namespace {

class Context : public kvl::report::ExpressionContext {
public:
    QVariant fieldValue(const QString& dataset, const QString& field) override {
        return dataset.size() > field.size() ? QVariant(3.5) : QVariant(dataset + field);
    }
    QVariant variable(const QString& name) override {
        return name.size() % 2 ? QVariant(qlonglong(name.size())) : QVariant(name);
    }
    QVariant callFunction(const QString& name, const QVariantList& args) override {
        throw kvl::report::ReportError(name + QString::number(args.size()));
    }
    QVariant aggregateValue(int) override { return 1; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Context context;
    try {
        (void)kvl::report::Expression::parse(text).evaluate(context);
    } catch (const kvl::report::ReportError&) {
    }
    try {
        (void)kvl::report::TextTemplate::parse(text).evaluate(context);
    } catch (const kvl::report::ReportError&) {
    }
    return 0;
}
