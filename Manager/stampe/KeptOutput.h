#pragma once

// An output that keeps the document a print hands over instead of showing or printing it, for the
// tools and benchmarks that run the prints without windows.

#include "Common/report/ReportOutput.h"

#include <optional>

namespace kvlmanager {

class KeptOutput : public kvl::report::ReportOutput {
public:
    void preview(const kvl::report::PreparedReport& doc) override { kept = doc; }
    bool print(const kvl::report::PreparedReport& doc, const QString&, bool) override {
        kept = doc;
        return true;
    }
    void design(const QString&, const PreviewSource&) override {}

    std::optional<kvl::report::PreparedReport> kept;
};

} // namespace kvlmanager
