// dinoisle: the program. Until the window exists, it offers the data checker.
#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App app{"Dino Isle"};
    CLI11_PARSE(app, argc, argv);
    return 0;
}
