// dino_bodies: builds the creature bodies from their parametric plans.
//   dino_bodies --plans tools/bodies/BodyPlans.json --table resources/Data/CSV/EnemyAnimalData.csv
//               --out build/debug/generated
// reads the plan of each creature kind, each kind's ModelScale from the creature table, and writes
// Models/<model>.json, one part model per kind (docs/BODIES.md). A plan file with problems writes
// nothing: each problem is one line "<file>:<line>: <what>" on standard error.
#include "BodyBuilder.h"
#include "BodyPlan.h"

#include "engine/platform/FileSystem.h"
#include "game/data/CreatureRoster.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Cuts at each comma and gives quotes no meaning, so a cell must not contain a comma itself. An
// empty line gives no cells at all.
std::vector<std::string> SplitCsvLine(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ','))
        cells.push_back(cell);
    // getline reports no empty cell after a final comma: "a,b," yields two cells in the loop, and
    // the third is added here so that positions still match the header.
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    for (std::string& c : cells) {
        // On a file with CRLF line ends the last cell keeps the carriage return; left there, a
        // final "ModelScale" heading would not match.
        if (!c.empty() && c.back() == '\r') c.pop_back();
    }
    return cells;
}

/// ModelScale by PrefabName; a row without a number is reported and left out.
std::map<std::string, float> ReadModelScales(const fs::path& table, std::string* error) {
    // An unreadable table or a missing column sets error and gives an empty map. Bad rows leave
    // error alone, so the caller can stop on the first case and go on after the second.
    std::map<std::string, float> scales;
    auto text = engine::ReadFileText(table, error);
    if (!text) return scales;
    // A byte order mark would stick to the first heading and keep it from matching.
    engine::StripUtf8Bom(*text);
    std::istringstream in(*text);
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = SplitCsvLine(line);
    int nameColumn = -1, scaleColumn = -1;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == "PrefabName") nameColumn = static_cast<int>(i);
        if (header[i] == "ModelScale") scaleColumn = static_cast<int>(i);
    }
    if (nameColumn < 0 || scaleColumn < 0) {
        *error = "no PrefabName or ModelScale column";
        return scales;
    }
    int lineNumber = 1;
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::vector<std::string> cells = SplitCsvLine(line);
        // Skips blank and short rows without a message. With the columns at 0 and 4, a row needs
        // at least five cells.
        if (cells.size() <= static_cast<std::size_t>(std::max(nameColumn, scaleColumn))) continue;
        try {
            // stof runs before the map is indexed, so a throw leaves no entry for the name. When a
            // name is repeated, the last readable row wins.
            scales[cells[nameColumn]] = std::stof(cells[scaleColumn]);
        } catch (const std::exception&) {
            fmt::print(stderr, "BODIES: [{}] line {}: ModelScale \"{}\" is not a number\n", table.string(),
                       lineNumber, cells[scaleColumn]);
        }
    }
    return scales;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Builds the creature bodies: one part model per kind."};
    fs::path plans;
    fs::path table;
    fs::path out;
    app.add_option("--plans", plans, "the body plans (tools/bodies/BodyPlans.json)")->required();
    app.add_option("--table", table, "creature table with the ModelScale of each kind")->required();
    app.add_option("--out", out, "folder of generated content (Models/ is written)")->required();
    // Returns from main by itself on bad arguments and after --help.
    CLI11_PARSE(app, argc, argv);

    std::vector<std::string> problems;
    std::vector<bodies::BodyPlan> kinds = bodies::LoadBodyPlans(plans, &problems);
    // A failed load returns no plans, so matching them against the roster would only add a false
    // "no plan" problem for each model.
    if (problems.empty())
        kinds =
            bodies::PlansInRosterOrder(std::move(kinds), game::kCreatureModels, plans.string(), &problems);
    if (!problems.empty()) {
        for (const std::string& problem : problems)
            fmt::print(stderr, "BODIES: {}\n", problem);
        return 1;
    }

    std::string error;
    const std::map<std::string, float> scales = ReadModelScales(table, &error);
    if (!error.empty()) {
        fmt::print(stderr, "BODIES: [{}] {}\n", table.string(), error);
        return 1;
    }
    std::error_code ec;
    fs::create_directories(out / "Models", ec);
    int written = 0;
    for (const bodies::BodyPlan& plan : kinds) {
        float scale = 1.0f;
        // Zero, negative and NaN scales fail this test too and fall back to 1 with the same
        // message.
        if (auto it = scales.find(plan.model); it != scales.end() && it->second > 0.0f) {
            scale = it->second;
        } else {
            fmt::print(stderr, "BODIES: [{}] no ModelScale for \"{}\"; it is built at scale 1\n",
                       table.string(), plan.model);
        }
        const engine::PartModel model = bodies::BuildBody(plan, scale);
        std::string why;
        // Checked before writing, so a broken model never replaces its file; models written
        // earlier in the loop stay on disk.
        if (!model.IsValid(&why)) {
            fmt::print(stderr, "BODIES: [{}] the built model is broken: {}\n", plan.model, why);
            return 1;
        }
        const fs::path file = out / "Models" / (plan.model + ".json");
        if (!engine::WriteFileAtomic(file, model.ToJson(), &error)) {
            fmt::print(stderr, "BODIES: [{}] cannot be written: {}\n", file.string(), error);
            return 1;
        }
        ++written;
    }
    fmt::print("BODIES: {} models\n", written);
    return 0;
}
