// DataError: one fault in a built-in data file (table, document, config), with its place, so the
// log line and the data checker can point an editor at it.
#pragma once

#include <string>

namespace game {

struct DataError {
    std::string file;  ///< the file (or resource path when the file is missing)
    int line = 0;      ///< 1-based; 0 when the fault is not on one line
    int column = 0;    ///< 1-based field number on the line; 0 when the whole line is meant
    std::string message;

    /// "file:line:column: message"; a place part that is 0 is left out.
    std::string ToString() const {
        std::string text = file;
        if (line > 0) {
            text += ':';
            text += std::to_string(line);
            if (column > 0) {
                text += ':';
                text += std::to_string(column);
            }
        }
        text += ": ";
        text += message;
        return text;
    }
};

}  // namespace game
