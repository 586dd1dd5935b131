#pragma once

// Reading the fields of a request body and writing replies, as the stand-in does it with
// nlohmann::json: a missing field or one of another type gives the fallback, and texts
// from clients that hold broken UTF-8 are written with it replaced, never thrown at.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace tavrel::server
{

using json = nlohmann::json;

std::string dumpJson (const json& value);

std::string textField (const json& body, const char* key, const std::string& fallback = {});
bool boolField (const json& body, const char* key, bool fallback);

// True, with the value in `out`, when the field holds a whole number of int's size.
bool hasIntField (const json& body, const char* key, long long& out);

// The first `limit` characters of a UTF-8 text, with white space trimmed at both ends.
std::string trimmedAndCut (const std::string& text, size_t limit);

} // namespace tavrel::server
