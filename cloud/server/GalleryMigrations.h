#pragma once

// The gallery's schema, as numbered steps applied in order at start under an advisory
// lock, so several instances starting together apply each step once.

#include <string>
#include <vector>

#include <pqxx/connection>
#include <pqxx/transaction>

namespace lumigra::gallery {

const std::vector<std::string>& migrations();

// Applies the steps the database lacks; answers how many it applied.
int migrate(pqxx::connection& connection);

}  // namespace lumigra::gallery
