#pragma once

// A layout applied to a page of label rows (the lines page or the pit page), and what the rows
// show: the look of the title bar and the first row (new layouts copy it) and of the reference
// row (the design layout, "Default").

#include "Net/board/StyleDocument.h"
#include "Net/ui/LinePage.h"

#include <vector>

namespace kvlnet {

// Applies the steps to the title labels and the data labels of rows 0 to 39; the reference row is
// never touched. A value that cannot be read leaves the label as it is. `titleTags`: the lines
// page keeps a title's shown state for the previous races' titles.
void ApplyLayout(RowsPage& page, const std::vector<LayoutStep>& steps, bool titleTags);

// The title bar and the first driver row, as shown.
std::vector<FieldLook> ShownLook(const RowsPage& page);
// The reference row: the design layout.
std::vector<FieldLook> ReferenceLook(const RowsPage& page);

} // namespace kvlnet
