#pragma once
// "woodspin-server admin ...": operator commands on a data folder's store (safe while the
// server runs: the store takes one transaction at a time).

#include <ostream>
#include <string>
#include <vector>

namespace server::admin {

// Runs one admin command; `args` are the words after "admin". Returns the exit status.
int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage text.
std::string AdminUsage();

}  // namespace server::admin
