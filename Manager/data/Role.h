#pragma once

namespace kvlmanager {

// The same program serves the track office and the race secretary's desk.
enum class Role { Manager, Secretary };

} // namespace kvlmanager
