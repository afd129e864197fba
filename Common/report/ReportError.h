#pragma once

#include "Common/util/Error.h"

namespace kvl::report {

// A template that cannot be read, an expression that cannot be evaluated, an export or a print
// that failed. The message names the template's line and the object where there is one.
class ReportError : public kvl::Error {
public:
    using kvl::Error::Error;
};

} // namespace kvl::report
