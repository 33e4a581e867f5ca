// Where screenshots go: the pictures folder named by the user-dirs file, read without any shell.
#include "engine/platform/DataDirectory.h"

#include <gtest/gtest.h>

namespace {

struct UserDirsCase {
    const char* what;
    const char* text;
    // An empty string stands for "no folder": the caller gets an empty path, whose string() is "".
    const char* expected;  // empty: none
};

TEST(PicturesDirectory, TheUserDirsLineIsReadAsTheFileDefinesIt) {
    // Each row is parsed with the home "/home/u", so "$HOME/Pictures" has to come out as
    // "/home/u/Pictures". The indented row also has no newline at its end.
    const UserDirsCase cases[] = {
        {"home relative", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
         "/home/u/Pictures"},
        {"absolute", "XDG_PICTURES_DIR=\"/data/pics\"\n", "/data/pics"},
        {"the home itself", "XDG_PICTURES_DIR=\"$HOME\"\n", "/home/u"},
        {"a comment line", "# XDG_PICTURES_DIR=\"/x\"\n", ""},
        {"not a path", "XDG_PICTURES_DIR=\"Pictures\"\n", ""},
        {"other variables are not expanded", "XDG_PICTURES_DIR=\"$(rm -rf ~)/p\"\n", ""},
        {"no closing quote", "XDG_PICTURES_DIR=\"/p\n", ""},
        {"missing", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
        {"indented", "  XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/home/u/Bilder"},
    };
    // EXPECT instead of ASSERT lets the later rows run after a failure, and the row's label tells
    // which one failed.
    for (const UserDirsCase& c : cases)
        EXPECT_EQ(engine::PicturesDirectoryFromUserDirs(c.text, "/home/u").string(), c.expected) << c.what;
}

}  // namespace
