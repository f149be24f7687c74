// How every step of the host that can fail reports: a value, or a Failure
// holding the error text exactly as the page receives it.
#pragma once

#include <string>
#include <variant>

namespace driftleaf {

struct Failure {
  std::string text;
  bool operator==(const Failure&) const = default;
};

template <class T>
using Outcome = std::variant<T, Failure>;

// The value of an Outcome that carries nothing but success.
using Done = std::monostate;

// The failure held by `outcome`, or null when it succeeded.
template <class T>
const Failure* failure_of(const Outcome<T>& outcome) {
  return std::get_if<Failure>(&outcome);
}

}  // namespace driftleaf
