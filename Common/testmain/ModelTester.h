#pragma once

// Every model under test is watched by Qt's model tester: a change announced out of order, an
// index of another model, a row count that disagrees with the data, stop the test at once.

#include <QAbstractItemModelTester>

#include <memory>

namespace kvl::test {

inline std::unique_ptr<QAbstractItemModelTester> WatchModel(QAbstractItemModel* model) {
    return std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::Fatal);
}

} // namespace kvl::test
