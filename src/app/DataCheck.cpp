/*
 * Checks the game's built-in tables, documents, sprite atlases and prefabs against each other and
 * returns one report of the problems found. Checker::Run loads the tables first, then runs the
 * cross-checks, which record problems through Add together with the tables being read at that
 * moment. Text keys are only queued along the way and are looked up in one pass at the end.
 * FoldFollowOns then drops problems that merely follow from a broken file and counts them on that
 * file's fault. The checks use engine::World::Get(), so a World must exist before RunDataCheck is
 * called.
 */
#include "app/DataCheck.h"

#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/resources/PrefabLibrary.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/world/World.h"
#include "game/data/AnimationEventNames.h"
#include "game/data/AtlasManager.h"
#include "game/data/BuildSetting.h"
#include "game/data/CreatureRoster.h"
#include "game/data/GameEnums.h"
#include "game/data/GameScriptableObj.h"
#include "game/data/UIPanelData.h"
#include "game/data/tables/AnimatorData.h"
#include "game/data/tables/AnimatorEventData.h"
#include "game/data/tables/AudioData.h"
#include "game/data/tables/DinosaurSkinData.h"
#include "game/data/tables/EnemyAnimalData.h"
#include "game/data/tables/EnemyAnimalMapIconData.h"
#include "game/data/tables/FriendData.h"
#include "game/data/tables/GuideTextData.h"
#include "game/data/tables/LoadingTipData.h"
#include "game/data/tables/LocalizationData.h"
#include "game/data/tables/MissionData.h"
#include "game/data/tables/PayData.h"
#include "game/data/tables/SelfAnimalData.h"
#include "game/data/tables/SelfPropertyData.h"
#include "game/data/tables/SelfPropertyInfoData.h"
#include "game/data/tables/SkillData.h"
#include "game/data/tables/SkillDescData.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace game {
namespace {

class Checker {
  public:
    DataCheckReport report;
    /// Per problem, the files of the tables the check that raised it read.
    std::vector<std::vector<std::string>> problemDeps;
    /// The tables the running check reads (see Reading).
    std::vector<const CsvTable*> scope;

    /// Marks the tables a group of checks reads, for as long as it lives: a problem found while
    /// one of them is broken is a follow-on of that table's fault.
    class Reading {
      public:
        // Saves the current scope before adding its own tables, so Readings can nest: inside a
        // Reading of {loc}, one of {skins} makes the scope {loc, skins}, and its end brings back
        // {loc}.
        Reading(Checker& checker, std::initializer_list<const CsvTable*> tables)
            : checker(checker), saved(checker.scope) {
            checker.scope.insert(checker.scope.end(), tables.begin(), tables.end());
        }
        // Puts back the whole saved list, so nested Readings must end in the reverse order of
        // their start, as block scopes ensure.
        ~Reading() { checker.scope = saved; }
        // A copy would restore the scope a second time when it was destroyed, possibly in the
        // middle of another check.
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

      private:
        Checker& checker;
        std::vector<const CsvTable*> saved;
    };

    // Notes the source files of the tables in scope at this moment, so a check must open its
    // Reading before it raises problems. Outside a Reading the list is empty, and the problem can
    // then be folded only through its own file.
    void Add(DataError error) {
        std::vector<std::string> deps;
        for (const CsvTable* table : scope)
            deps.push_back(table->SourceFile());
        report.problems.push_back(std::move(error));
        problemDeps.push_back(std::move(deps));
    }

    // Places the problem at the line and column of the cell, found by column name and row id. With
    // an empty column name or no such cell, the place stays 0, 0 and only the file is named.
    void Problem(const CsvTable& table, std::string_view column, const std::string& id, std::string message) {
        const CsvCell* cell = column.empty() ? nullptr : table.FindCell(column, id);
        DataError error{table.SourceFile(), 0, 0, std::move(message)};
        if (cell != nullptr) {
            error.line = cell->line;
            error.column = cell->column;
        }
        Add(std::move(error));
    }

    void Problem(std::string file, std::string message) {
        Add(DataError{std::move(file), 0, 0, std::move(message)});
    }

    /// Load faults and per-cell conversion faults of one table.
    template <typename T>
    T& Table() {
        // Validate and the test for rows run only on a table that loaded, since cells of a failed
        // load would add nothing but noise. The load errors themselves are added in both cases.
        T& table = T::Instance();
        ++report.tables;
        report.rows += table.GetDataRow();
        for (const auto& e : table.Errors())
            Add(e);
        if (table.IsLoaded()) {
            for (const auto& e : table.Validate())
                Add(e);
            if (table.GetDataRow() == 0)
                Problem(table.SourceFile(), "has a header but no rows; the game needs at least one");
        }
        // Runs even when the load failed, because it reads the raw file. A CR line end found here
        // may be the very cause of the other faults, and FoldFollowOns prefers it as the root.
        CheckFileRules(table.SourceFile());
        return table;
    }

    // Ids are compared as text, so a row written "01" does not answer a lookup for "1". A set also
    // makes repeated ids count once.
    std::set<std::string> ids(const CsvTable& table) {
        return std::set<std::string>(table.GetIDList().begin(), table.GetIDList().end());
    }

    /// The ids 1..count must all be there.
    void ExpectIds(const CsvTable& table, int first, int last) {
        // Both ends are included, and each absent id gives its own problem: with rows 1, 2 and 4,
        // asking for 1 to 4 reports row 3. Rows outside the range are accepted, and a last below
        // first checks nothing.
        const auto present = ids(table);
        for (int id = first; id <= last; ++id) {
            if (!present.count(std::to_string(id)))
                Problem(table.SourceFile(), "row " + std::to_string(id) + " is missing");
        }
    }

    // Text keys that must have both languages, with the cell that names them (if any).
    struct KeyUse {
        // Holds one of two kinds of place: a table cell (table, column and id set) or a spot in
        // another file (table null, file and line set). CheckKeys tells them apart by the table
        // pointer.
        const CsvTable* table = nullptr;
        std::string column;
        std::string id;
        std::string file;
        int line = 0;
    };
    // A multimap, because one key may be used in several places and each place deserves its own
    // report. The table pointers stored in it must stay valid until CheckKeys has run.
    std::multimap<std::string, KeyUse> keyUses;

    // Only queues the key; nothing is looked up yet. A key queued after CheckKeys has run would go
    // unchecked.
    void NeedKey(const std::string& key, const CsvTable& table, std::string column, std::string id) {
        keyUses.emplace(key, KeyUse{&table, std::move(column), std::move(id), {}, 0});
    }
    void NeedKey(const std::string& key, std::string file, int line) {
        keyUses.emplace(key, KeyUse{nullptr, {}, {}, std::move(file), line});
    }

    /// Every text cell of the column is a text key.
    void CellsAreKeys(CsvTable& table, const std::string& column) {
        // An empty cell is no key and is passed over, so this check does not enforce that a text
        // cell is filled in.
        for (const auto& id : table.GetIDList()) {
            const CsvCell* cell = table.FindCell(column, id);
            if (cell == nullptr || cell->value.empty()) continue;
            NeedKey(cell->value, table, column, id);
        }
    }

    // Looks up each queued use in both languages, so a key without any text gives two problems per
    // place, one for CN and one for EN. It must run after the other checks have queued their keys.
    void CheckKeys(LocalizationData& loc) {
        std::set<std::string> missingReported;
        for (const auto& [key, use] : keyUses) {
            for (LanguageType lang : {LanguageType::CN, LanguageType::EN}) {
                if (!loc.GetText(key, lang).empty()) continue;
                const std::string what = "text key \"" + key + "\" has no " + std::string(EnumName(lang)) +
                                         " text in " + loc.SourceFile();
                // The same cell can be queued twice under one key. Tip row 3 queues "Tips_3" by
                // its number and again through its Desc cell if that holds "Tips_3"; message and
                // place are then equal, and the second is skipped.
                if (!missingReported.insert(what + use.file + use.id + use.column).second) continue;
                // Adds the table that names the key to the localization table already in scope
                // from Run. A fault that breaks either file therefore folds this problem. A use
                // without a table just repeats the localization table.
                Reading reading(*this, {use.table != nullptr ? use.table : &loc});
                if (use.table != nullptr) {
                    Problem(*use.table, use.column, use.id, what);
                } else {
                    Add(DataError{use.file, use.line, 0, what});
                }
            }
        }
        // Counts each key once however many places use it, so the report's number is of different
        // keys and not of uses.
        std::set<std::string> distinct;
        for (const auto& [key, use] : keyUses)
            distinct.insert(key);
        report.textKeys = static_cast<int>(distinct.size());
    }

    /// The written rules of every table file: UTF-8 without byte-order mark, LF line ends, no
    /// blank line, one LF at the end. One problem per rule, at its first place.
    void CheckFileRules(const std::string& file) {
        // A file that cannot be read or is empty is left to the load errors and the test for rows
        // in Table.
        const std::optional<std::string> text = engine::ReadFileText(file);
        if (!text || text->empty()) return;
        const std::string& t = *text;
        if (t.size() >= 3 && t.compare(0, 3, "\xEF\xBB\xBF") == 0)
            Add(DataError{file, 1, 1, "starts with a byte-order mark; tables are UTF-8 without one"});
        int line = 1;
        bool crReported = false, blankReported = false;
        for (std::size_t i = 0; i < t.size(); ++i) {
            // Each CR counts, also one in the middle of a line, but only the first is reported,
            // since a file saved with CRLF has one on every line.
            if (t[i] == '\r' && !crReported) {
                Add(DataError{file, line, 0, "has a CR line end; tables use LF line ends only"});
                crReported = true;
            }
            if (t[i] != '\n') continue;
            const bool blank = i + 1 < t.size() ? (t[i + 1] == '\n' ||
                                                   (t[i + 1] == '\r' && i + 2 < t.size() && t[i + 2] == '\n'))
                                                : false;
            // Raised before the report so that the number is that of the blank line, not of the
            // line before it.
            ++line;
            if (blank && !blankReported) {
                Add(DataError{file, line, 0, "is a blank line; tables have none"});
                blankReported = true;
            }
        }
        if (t.back() != '\n') Add(DataError{file, line, 0, "the last line does not end with a line feed"});
    }

    /// A config asset read as the game reads it: every warning of its reader (a value of the
    /// wrong type, a missing or unknown key) is a problem of the asset.
    template <typename Load>
    void CheckConfigValues(const std::string& path, Load load) {
        // The capture must exist before load runs, because the reader's warnings are the only
        // result looked at here. Using the game's own loader keeps this check in step with what
        // the game accepts.
        engine::LogCapture capture;
        load();
        const std::string prefix = "CONFIG: [" + path + "] ";
        for (const engine::LogRecord& record : capture.records) {
            // Takes only records above Info that start with this asset's prefix; a warning about
            // another asset that is logged during the load is passed over. The prefix is then cut,
            // leaving the bare message.
            if (record.level == engine::LogLevel::Info || record.text.rfind(prefix, 0) != 0) continue;
            Problem(AssetFile(path), record.text.substr(prefix.size()));
        }
    }

    /// Every prefab file is loaded and built as the game builds it; what its build reports
    /// (broken JSON, bounds, unknown components, fields and references) is a problem.
    void CheckPrefabs() {
        // Works in two steps: it first gathers the prefab paths from all roots, then builds each
        // one in a scratch scene and turns what was logged into problems. The map keeps the report
        // in path order, whatever order the folders are read in.
        engine::World& world = engine::World::Get();
        std::map<std::string, std::filesystem::path> paths;  // prefab path -> its file
        for (const std::filesystem::path& root : world.GetResources().Roots()) {
            const std::filesystem::path folder = root / world.Prefabs().Folder();
            std::error_code ec;
            // A root without a prefab folder sets ec, which ends the loop at once instead of
            // throwing.
            for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
                 it.increment(ec)) {
                if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
                std::filesystem::path relative = std::filesystem::relative(it->path(), folder, ec);
                relative.replace_extension();
                // emplace leaves an existing entry alone, so where two roots hold the same prefab
                // path the file of the earlier root is the one named in problems.
                // "UI/Panel/X.json" is stored as "UI/Panel/X".
                paths.emplace(relative.generic_string(), it->path());
            }
        }
        engine::Scene scratch("DataCheck", nullptr);
        for (const auto& [path, file] : paths) {
            // A new capture for each prefab ties the records to the file being built. A prefab
            // that fails to build gives null, so there is nothing to destroy, but its records are
            // still read and it still counts.
            engine::LogCapture capture;
            if (engine::GameObject* built = world.Prefabs().Instantiate(path, scratch))
                scratch.Destroy(built);
            ++report.prefabs;
            for (const engine::LogRecord& record : capture.records) {
                // Sprites resolve against the atlases of a running game, which this build has
                // not loaded; CheckUIPrefabs checks every sprite name against the atlases.
                if (record.level == engine::LogLevel::Info ||
                    record.text.find(": no sprite \"") != std::string::npos)
                    continue;
                Add(PrefabProblem(file.string(), record.text));
            }
        }
    }

    /// A prefab's log line as a problem of its file: "PREFAB: [resource] line L column C: what".
    static DataError PrefabProblem(const std::string& file, std::string_view text) {
        DataError error{file, 0, 0, std::string(text)};
        const std::size_t close = text.rfind("PREFAB: [", 0) == 0 ? text.find("] ") : std::string_view::npos;
        if (close == std::string_view::npos) return error;
        std::string_view rest = text.substr(close + 2);
        int line = 0, column = 0, used = 0;
        // sscanf does not count %n in its result, so 2 only says that both numbers were read. used
        // stays 0 unless the colon after them matched too, and only then is it a length that may
        // be cut off.
        if (std::sscanf(std::string(rest).c_str(), "line %d column %d: %n", &line, &column, &used) == 2 &&
            used > 0) {
            error.line = line;
            error.column = column;
            rest.remove_prefix(static_cast<std::size_t>(used));
        }
        error.message = std::string(rest);
        return error;
    }

    /// The file of a config asset, for messages (its resource path when it cannot be found).
    static std::string AssetFile(const std::string& path) {
        const auto file = engine::World::Get().GetResources().Resolve(path);
        return file ? file->string() : path;
    }

    // Loads and parses one built-in document, returning nullopt after reporting the problem
    // itself, so callers need no message of their own. An absent document is named by its resource
    // path, as there is no file to name.
    std::optional<nlohmann::json> Document(const std::string& path, bool config) {
        auto asset = engine::World::Get().GetResources().LoadText(path, /*quiet=*/true);
        if (!asset) {
            Problem(path, "the built-in document is missing");
            return std::nullopt;
        }
        // Adds to the counter chosen by config. This comes before the parse, so the totals include
        // documents that exist but do not parse.
        ++(config ? report.configs : report.documents);
        engine::JsonFailure failure;
        std::optional<nlohmann::json> parsed = engine::ParseJson(asset->text, &failure);
        // Both messages begin with "does not parse", the text by which IsRootFault recognizes
        // them.
        if (!parsed) {
            // A syntax error keeps the parser's place; a bound or an overflow names itself.
            Add(DataError{asset->file.string(), failure.line, failure.column,
                          failure.line > 0 ? std::string("does not parse as JSON")
                                           : "does not parse as JSON: " + failure.what});
        }
        return parsed;
    }

    // The order matters in three places. The tables load first because the later checks read them.
    // CheckSprites fills the atlases before CheckDocuments reaches the UI prefabs, and CheckKeys
    // comes last because the tables, the required keys and the UI prefabs all queue keys before
    // it.
    void Run() {
        auto& enemies = Table<EnemyAnimalData>();
        auto& self = Table<SelfAnimalData>();
        auto& skills = Table<SkillData>();
        auto& skillDescs = Table<SkillDescData>();
        auto& missions = Table<MissionData>();
        auto& skins = Table<DinosaurSkinData>();
        auto& properties = Table<SelfPropertyData>();
        auto& propertyInfos = Table<SelfPropertyInfoData>();
        auto& tips = Table<LoadingTipData>();
        auto& friends = Table<FriendData>();
        auto& loc = Table<LocalizationData>();
        auto& icons = Table<EnemyAnimalMapIconData>();
        auto& guides = Table<GuideTextData>();
        auto& pays = Table<PayData>();
        auto& clips = Table<AnimatorData>();
        auto& events = Table<AnimatorEventData>();
        auto& audio = Table<AudioData>();
        (void)self;

        {
            Reading reading(*this, {&enemies, &icons});
            CheckCreatures(enemies, icons);
        }
        {
            Reading reading(*this, {&missions, &enemies});
            CheckMissions(missions, enemies);
        }
        // Skins, guides, pays and audio need no Reading: each check reads one table and names that
        // table's file, which is enough for the folding.
        CheckSkins(skins);
        CheckGuides(guides);
        CheckPays(pays);
        {
            Reading reading(*this, {&clips, &events});
            CheckClips(clips, events);
        }
        CheckAudio(audio);
        {
            // One scope covers all eight tables, so a root fault in one of them folds the sprite
            // problems raised here, including those about an atlas or another table.
            Reading reading(*this,
                            {&enemies, &self, &skillDescs, &icons, &skins, &properties, &guides, &pays});
            CheckSprites({{&enemies, "IconName"},
                          {&self, "IconName"},
                          {&skillDescs, "IconName"},
                          {&icons, "Icon"},
                          {&skins, "IconName"},
                          {&properties, "IconName"},
                          {&guides, "RoleSprite"},
                          {&pays, "SpriteName"}});
        }
        ExpectIds(skills, 1, 4);
        ExpectIds(skillDescs, 1, 8);
        ExpectIds(properties, 1, 3);
        ExpectIds(propertyInfos, 1, 5);
        ExpectIds(friends, 1, 3);
        ExpectIds(self, 1, 1);

        // The key is made from the row number and not from the cell: with 3 rows, Tips_1 to Tips_3
        // must have texts. The Desc cell serves only as the place to report.
        for (int n = 1; n <= tips.GetDataRow(); ++n)
            NeedKey("Tips_" + std::to_string(n), tips, "Desc", std::to_string(n));
        CellsAreKeys(enemies, "Name");
        CellsAreKeys(self, "Name");
        CellsAreKeys(skills, "SkillName");
        for (const char* c : {"SkillName", "Desc1", "Desc2"})
            CellsAreKeys(skillDescs, c);
        CellsAreKeys(skins, "Name");
        CellsAreKeys(properties, "Name");
        for (const char* c : {"Name", "Desc"})
            CellsAreKeys(propertyInfos, c);
        CellsAreKeys(tips, "Desc");
        for (const char* c : {"Name", "ToolTip"})
            CellsAreKeys(icons, c);
        CellsAreKeys(guides, "GuideText");
        for (const char* c : {"Desc", "DetailDesc", "BuyBtName", "Title"})
            CellsAreKeys(pays, c);
        CellsAreKeys(missions, "Desc");
        NeedKey("CN", loc.SourceFile(), 0);
        NeedKey("EN", loc.SourceFile(), 0);
        CheckRequiredKeys();
        {
            // CheckDocuments uses the pay rows for the gifts and, through CheckSpawns, the
            // creature rows for the spawn layout.
            Reading reading(*this, {&pays, &enemies});
            CheckDocuments(pays);
        }
        CheckPrefabs();
        {
            Reading reading(*this, {&loc});
            CheckKeys(loc);
        }
    }

    void CheckCreatures(EnemyAnimalData& enemies, EnemyAnimalMapIconData& icons) {
        // Both tables need one row per creature kind, numbered from 1 without gaps.
        ExpectIds(enemies, 1, kCreatureKindCount);
        ExpectIds(icons, 1, kCreatureKindCount);
        // The number of the enum value is the row id and its name is the model name, so reordering
        // or renaming the enum must go together with the table. A kind without a row is skipped
        // here, as there is no cell to compare.
        for (const auto& [kind, name] : EnumNames<EnemyDinosaurType>::kValues) {
            const std::string id = std::to_string(static_cast<int>(kind));
            if (!ids(enemies).count(id)) continue;
            if (enemies.GetPrefabName(id) != name)
                Problem(enemies, "PrefabName", id,
                        "creature " + id + " must use the model \"" + std::string(name) + "\"");
        }
        // The opposite direction of ExpectIds: an icon row beyond the known creatures would
        // describe nothing.
        for (const auto& id : icons.GetIDList()) {
            if (!ids(enemies).count(id))
                Problem(icons, "Category", id, "map icon " + id + " names no creature");
        }
    }

    // Checks each mission by itself first, then follows the chain from mission 1, then the range
    // that random missions are drawn from. The last two are skipped when mission 1 is absent.
    void CheckMissions(MissionData& missions, EnemyAnimalData& enemies) {
        const auto present = ids(missions);
        const auto creatures = ids(enemies);
        for (const auto& id : missions.GetIDList()) {
            // The table's accessors take a number, so the id text is converted; atoi gives 0 for
            // text that is no number.
            const int n = std::atoi(id.c_str());
            const auto targets = missions.GetTargetAnimalID(n);
            const auto counts = missions.GetTargetCount(n);
            for (int t : targets) {
                // A target of 0 is accepted without a lookup; other values must be the id of a
                // creature row.
                if (t != 0 && !creatures.count(std::to_string(t)))
                    Problem(missions, "TargetAnimalId", id,
                            "mission " + id + " targets unknown creature " + std::to_string(t));
            }
            // Targets and counts belong together by position, so the lists must be equally long.
            // Targets {3, 5} with counts {2} would leave creature 5 without a number.
            if (targets.size() != counts.size())
                Problem(missions, "TargetCount", id,
                        "mission " + id + " has " + std::to_string(targets.size()) + " targets but " +
                            std::to_string(counts.size()) + " counts");
            if (targets.size() > 2)
                Problem(missions, "TargetAnimalId", id, "mission " + id + " has more than two targets");
            for (int c : counts) {
                if (c <= 0) Problem(missions, "TargetCount", id, "mission " + id + " needs counts above 0");
            }
            if (missions.GetRewardIdArr(n).size() != missions.GetRewardCountArr(n).size())
                Problem(missions, "RewardCountArr", id,
                        "mission " + id + " has rewards and counts of different lengths");
            // 0 marks the end of the chain; another value must be an existing row.
            const int next = missions.GetNextMissionID(n);
            if (next != 0 && !present.count(std::to_string(next)))
                Problem(missions, "NextMissionId", id,
                        "mission " + id + " continues with unknown mission " + std::to_string(next));
            NeedKey("missionDesc_" + id, missions, "Desc", id);
        }
        if (!present.count("1")) {
            Problem(missions.SourceFile(), "the chain must start with mission 1");
            return;
        }
        // The chain from 1 must end (successor 0) without a loop.
        std::set<int> seen;
        // For 1, 2, 3 and then 2 again, the second visit to 2 fails to insert, and the loop is
        // reported on row 2, where the chain is entered again. Without the set this walk would
        // never end on such data.
        for (int id = 1; id != 0; id = missions.GetNextMissionID(id)) {
            // A step to an unknown mission was already reported by the loop over the rows, so the
            // walk just stops.
            if (!present.count(std::to_string(id))) break;
            if (!seen.insert(id).second) {
                Problem(missions, "NextMissionId", std::to_string(id),
                        "the mission chain loops back to mission " + std::to_string(id));
                break;
            }
        }
        // After the chain, missions are drawn from 9 to rows - 1.
        const int rows = missions.GetDataRow();
        if (rows < 10)
            Problem(missions.SourceFile(), "needs at least 10 missions for the random tail from 9");
        // With 12 rows, missions 9, 10 and 11 must exist. With fewer than 10 rows the range is
        // empty, which is why the row count has its own test above.
        for (int id = 9; id <= rows - 1; ++id) {
            if (!present.count(std::to_string(id)))
                Problem(missions.SourceFile(), "random tail mission " + std::to_string(id) + " is missing");
        }
    }

    // With 5 rows the ids 1 to 5 must exist. With 2 rows the lower bound still asks for 1 to 3, so
    // skin 3 is reported.
    void CheckSkins(DinosaurSkinData& skins) {
        // A free build unlocks 1..rows; the trial skins are 2 and 3.
        ExpectIds(skins, 1, std::max(3, skins.GetDataRow()));
    }

    // Tests every step's successor first, then walks from each fixed starting step to find loops.
    void CheckGuides(GuideTextData& guides) {
        const auto present = ids(guides);
        for (const auto& id : guides.GetIDList()) {
            const int next = guides.GetNextID(std::atoi(id.c_str()));
            if (next != 0 && !present.count(std::to_string(next)))
                Problem(guides, "NextID", id,
                        "guide step " + id + " continues with unknown step " + std::to_string(next));
            NeedKey("Guide_" + id, guides, "GuideText", id);
        }
        for (int start : {101, 201}) {
            if (!present.count(std::to_string(start))) {
                Problem(guides.SourceFile(), "guide step " + std::to_string(start) + " is missing");
                continue;
            }
            // Each start has its own set, so the two guides may share steps without being taken
            // for a loop. A step to an unknown id ends the walk quietly, as the loop above has
            // reported it.
            std::set<int> seen;
            for (int id = start; id != 0; id = guides.GetNextID(id)) {
                if (!present.count(std::to_string(id))) break;
                if (!seen.insert(id).second) {
                    Problem(guides, "NextID", std::to_string(id),
                            "the guide from " + std::to_string(start) + " loops");
                    break;
                }
            }
        }
    }

    // Besides rows 1 to 4, each pay code must be unique. The problem is put on the later row that
    // repeats a code, not on the first.
    void CheckPays(PayData& pays) {
        ExpectIds(pays, 1, 4);
        std::set<int> codes;
        for (const auto& id : pays.GetIDList()) {
            const int code = pays.GetPayCode(std::atoi(id.c_str()));
            if (!codes.insert(code).second)
                Problem(pays, "PayCode", id, "pay code " + std::to_string(code) + " is used twice");
        }
    }

    // Gathers the (model, clip) pairs from the clip table first, because the event rows are
    // checked against that set.
    void CheckClips(AnimatorData& clips, AnimatorEventData& events) {
        std::set<std::pair<std::string, std::string>> known;
        for (const auto& id : clips.GetIDList()) {
            const int n = std::atoi(id.c_str());
            if (!known.emplace(clips.GetModelName(n), clips.GetAnimationName(n)).second)
                Problem(
                    clips, "AnimationName", id,
                    "clip " + clips.GetModelName(n) + "/" + clips.GetAnimationName(n) + " is listed twice");
            // Equal frames are refused too: a clip from 10 to 10 has no length.
            if (clips.GetLastFrame(n) <= clips.GetFirstFrame(n))
                Problem(clips, "LastFrame", id, "clip ends before it starts");
        }
        for (const auto& id : events.GetIDList()) {
            const int n = std::atoi(id.c_str());
            const std::string model = events.GetModelName(n);
            const std::string clip = events.GetAnimationName(n);
            if (!known.count({model, clip}))
                Problem(events, "AnimationName", id, "event on unknown clip " + model + "/" + clip);
            const std::string function = events.GetFunctionName(n);
            // The event names that are allowed depend on whose clip it is: the player's model has
            // its own list, and other models share the creature list. Both are wrapped in a span
            // because the arrays may differ in type, and the conditional needs one common type.
            const bool player = model == kPlayerModelName;
            const auto& handled = player ? std::span<const std::string_view>(kPlayerClipEvents)
                                         : std::span<const std::string_view>(kCreatureClipEvents);
            if (std::find(handled.begin(), handled.end(), function) == handled.end())
                Problem(events, "FunctionName", id,
                        "no body of " + model + " handles the clip event \"" + function + "\"");
            const float t = events.GetTime(n);
            // The time must lie between 0 and 1, and both ends are valid.
            if (t < 0.0f || t > 1.0f) Problem(events, "Time", id, "event time must lie in 0..1");
        }
    }

    // The comparison is exact, so "music" or an empty cell is a problem as well.
    void CheckAudio(AudioData& audio) {
        for (const auto& id : audio.GetIDList()) {
            const std::string category = audio.GetCategory(std::atoi(id.c_str()));
            if (category != "Music" && category != "Sound")
                Problem(audio, "Category", id,
                        "audio category must be \"Music\" or \"Sound\", not \"" + category + "\"");
        }
    }

    /// Every sprite a table names is in the UI atlas; every fixed name of the screens in its atlas,
    /// in both languages where it has variants.
    /// Loaded by CheckSprites; UI prefabs are checked against them.
    engine::SpriteAtlas atlases[2];

    // Pairs a table with the column that holds its sprite names, so CheckSprites can treat the
    // tables alike.
    struct SpriteColumn {
        CsvTable* table;
        const char* column;
    };
    void CheckSprites(std::initializer_list<SpriteColumn> columns) {
        const engine::Resources& resources = engine::World::Get().GetResources();
        // The order must match the values of AtlasType, because the atlases are picked by casting
        // that enum to an index. Swapping the paths would check names against the wrong atlas.
        const std::string_view paths[2] = {AtlasManager::kUIAtlasPath, AtlasManager::kBigUIAtlasPath};
        for (int i = 0; i < 2; ++i) {
            if (!resources.Exists(paths[i]) || !atlases[i].Load(resources, paths[i]))
                Problem(std::string(paths[i]),
                        "the sprite atlas is missing (the build packs it from resources/UI/Icons)");
        }
        const engine::SpriteAtlas& ui = atlases[static_cast<int>(AtlasType::UIAtlas)];
        // Without its atlas each name would be reported as absent, so an atlas that did not load
        // gives only the one problem above.
        if (ui.IsLoaded()) {
            for (const SpriteColumn& c : columns) {
                for (const auto& id : c.table->GetIDList()) {
                    const CsvCell* cell = c.table->FindCell(c.column, id);
                    // An empty cell names no sprite and passes; a missing cell is not this check's
                    // concern.
                    if (cell == nullptr || cell->value.empty() || ui.Contains(cell->value)) continue;
                    Problem(*c.table, c.column, id,
                            "sprite \"" + cell->value + "\" is not in " + ui.Source());
                }
            }
        }
        for (const FixedSpriteName& fixed : AtlasManager::FixedSpriteNames()) {
            const engine::SpriteAtlas& atlas = atlases[static_cast<int>(fixed.atlas)];
            if (!atlas.IsLoaded()) continue;
            std::vector<std::string> names;
            // A localized name is never looked up as it stands: "title" is expanded to "title_CN"
            // and "title_EN", and both must be in the atlas.
            if (fixed.localized) {
                for (const auto& [lang, langName] : EnumNames<LanguageType>::kValues)
                    names.push_back(std::string(fixed.name) + "_" + std::string(langName));
            } else {
                names.emplace_back(fixed.name);
            }
            for (const std::string& name : names) {
                if (!atlas.Contains(name))
                    Problem(atlas.Source(), "sprite \"" + name + "\" the screens show is not in the atlas");
            }
        }
    }

    // Reads one key per line, where lines that are empty or start with '#' are skipped. The keys
    // are queued with their line number, so CheckKeys can point into the list.
    void CheckRequiredKeys() {
        auto asset = engine::World::Get().GetResources().LoadText("Data/RequiredTextKeys", true);
        if (!asset) {
            Problem("Data/RequiredTextKeys", "the list of text keys the game looks up is missing");
            return;
        }
        int line = 0;
        std::size_t start = 0;
        const std::string& text = asset->text;
        while (start < text.size()) {
            // A last line without a line feed runs to the end of the text. start then becomes size
            // + 1, which ends the loop.
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string key = text.substr(start, end - start);
            // Counts skipped lines too, so the number matches what an editor shows.
            ++line;
            // Drops the CR of a CRLF line end; it would otherwise become part of the key and the
            // lookup would fail.
            if (!key.empty() && key.back() == '\r') key.pop_back();
            if (!key.empty() && key[0] != '#') NeedKey(key, asset->file.string(), line);
            start = end + 1;
        }
    }

    void CheckSpawns(const nlohmann::json& root) {
        const std::string file = "Data/JSON/MapAnimalData";
        const auto creatures = ids(EnemyAnimalData::Instance());
        const auto groups = root.is_object() ? root.find("AnimalGroupList") : root.end();
        // A document that is not an object is handled before groups is used, so the iterator is
        // read only after it is known to point at an entry.
        if (!root.is_object() || groups == root.end() || !groups->is_array()) {
            Problem(file, "needs an \"AnimalGroupList\" list");
            return;
        }
        for (std::size_t g = 0; g < groups->size(); ++g) {
            const auto& group = (*groups)[g];
            // A group that is no object or has no list is passed over. contains comes before the
            // [] access because on a const JSON object that operator must not be given an absent
            // key.
            if (!group.is_object() || !group.contains("AnimalList") || !group["AnimalList"].is_array())
                continue;
            for (std::size_t a = 0; a < group["AnimalList"].size(); ++a) {
                const auto& entry = group["AnimalList"][a];
                // The indices count from 0, as in the JSON arrays: the third entry of the first
                // group is "AnimalGroupList[0].AnimalList[2]".
                const std::string place =
                    "AnimalGroupList[" + std::to_string(g) + "].AnimalList[" + std::to_string(a) + "]";
                // The tests go from the general to the specific, so get<int> is reached only for
                // an integer. An entry without an id, with a text id or with an unknown number
                // gives the same message.
                if (!entry.is_object() || !entry.contains("animalId") ||
                    !entry["animalId"].is_number_integer() ||
                    !creatures.count(std::to_string(entry["animalId"].get<int>())))
                    Problem(file, place + " names no creature");
            }
        }
    }

    // Each document is checked further only if Document could parse it, since a failed parse is
    // already in the report. The UI prefabs are checked at the end in either case.
    void CheckDocuments(PayData& pays) {
        if (auto player = Document("Data/JSON/PlayerData", false)) {
            if (!player->is_object())
                Problem("Data/JSON/PlayerData", "the save record must be a JSON object");
        }
        if (auto gifts = Document("Data/JSON/PayJsonData", false)) {
            const auto payIds = ids(pays);
            // On an object without "gifts", the non-const [] adds a null entry, and is_array then
            // fails as wanted. The is_object test must come first because [] with a name throws on
            // other kinds of values such as a list.
            if (!gifts->is_object() || !(*gifts)["gifts"].is_array()) {
                Problem("Data/JSON/PayJsonData", "needs a \"gifts\" list");
            } else {
                for (const auto& g : (*gifts)["gifts"]) {
                    if (!g.contains("id") || !g["id"].is_number_integer() ||
                        !payIds.count(std::to_string(g["id"].get<int>())))
                        Problem("Data/JSON/PayJsonData",
                                "a gift entry names no pay row: " + engine::JsonPreview(g));
                }
            }
        }
        // The spawn layout is generated by the build; check it where it exists.
        if (engine::World::Get().GetResources().Exists("Data/JSON/MapAnimalData")) {
            if (auto spawns = Document("Data/JSON/MapAnimalData", false)) CheckSpawns(*spawns);
        }
        if (Document("Config/GameScriptableObj", true))
            CheckConfigValues("Config/GameScriptableObj", [] { GameScriptableObj::Load(); });
        if (Document("Config/BuildSetting", true))
            CheckConfigValues("Config/BuildSetting", [] { BuildSetting::Load(); });
        if (auto security = Document("Config/SecuritySetting", true)) {
            if (!security->is_object() || !security->contains("defaultDesPassword") ||
                !(*security)["defaultDesPassword"].is_string())
                Problem("Config/SecuritySetting", "needs the text \"defaultDesPassword\"");
        }
        // UIPanelData keeps the faults of its own reading; they are copied before CheckPanels
        // compares the entries with the panels and prefabs.
        if (Document("Config/UIPanelData", true)) {
            for (const auto& e : UIPanelData::Instance().Errors())
                Add(e);
            CheckPanels(UIPanelData::Instance());
        }
        CheckUIPrefabs();
    }

    /// Every panel the game shows is listed once, has a prefab, and the dialogs shown during
    /// play sit on PopPanel so that the HUD stays behind them.
    void CheckPanels(const UIPanelData& data) {
        // Goes through the list once to find repeated entries and absent prefabs, then through the
        // panel types to find unlisted ones, and last tests the layer of the dialogs. The second
        // and third steps rely on listed being complete.
        const std::string file = std::string(UIPanelData::kResourcePath);
        const engine::Resources& resources = engine::World::Get().GetResources();
        std::set<PanelType> listed;
        // The position in the list, counted from 1, goes into the problem's line field, so the
        // number there is an entry and not a line of text.
        int entry = 0;
        for (const UIPanelStruct& item : data.MainSceneUIList) {
            ++entry;
            const std::string name(EnumName(item.panelType));
            if (!listed.insert(item.panelType).second) {
                Add(DataError{file, entry, 0,
                              "MainSceneUIList entry " + std::to_string(entry) + ": " + name +
                                  " is listed twice; the game skips the entry"});
                // A repeated entry skips the prefab test, which its first appearance has already
                // had.
                continue;
            }
            if (!resources.Exists("Prefab/UI/Panel/" + name))
                Add(DataError{file, entry, 0,
                              "MainSceneUIList entry " + std::to_string(entry) + ": " + name +
                                  " has no prefab UI/Panel/" + name});
        }
        for (const auto& [type, name] : EnumNames<PanelType>::kValues) {
            // None and SettingPanel may be absent from the list; each other named type must be in
            // it.
            if (type == PanelType::None || type == PanelType::SettingPanel || listed.count(type)) continue;
            Problem(file, std::string(name) + " is shown by the game but not listed in MainSceneUIList");
        }
        for (PanelType type :
             {PanelType::TipsPanel, PanelType::MissionAccomplishPanel, PanelType::PlayerUpgradeAwardPanel,
              PanelType::RebornGiftPanel, PanelType::RecoverGiftPanel, PanelType::PropertyGiftPanel,
              PanelType::CoinGiftPanel}) {
            // A dialog that is not listed has no entry to take a layer from, so only listed ones
            // are tested.
            if (listed.count(type) && data.GetPanelLayerType(type) != PanelLayerType::PopPanel)
                Problem(file, std::string(EnumName(type)) +
                                  " is shown during play and must sit on PopPanel to leave the HUD visible");
        }
    }

    /// The UI prefabs (UI/Panel and UI/Item): every sprite is in its atlas and every caption key
    /// has both languages.
    void CheckUIPrefabs() {
        namespace fs = std::filesystem;
        // Holds the paths already taken, relative to their root, so that a file also present in a
        // later root is checked once.
        std::set<std::string> seen;
        for (const fs::path& root : engine::World::Get().GetResources().Roots()) {
            const fs::path folder = root / "Prefab" / "UI";
            std::error_code ec;
            if (!fs::is_directory(folder, ec)) continue;
            std::vector<fs::path> files;
            for (const auto& f : fs::recursive_directory_iterator(folder, ec))
                if (f.is_regular_file() && f.path().extension() == ".json") files.push_back(f.path());
            // Directory iteration has no fixed order; sorting keeps the report the same from run
            // to run.
            std::sort(files.begin(), files.end());
            for (const fs::path& f : files) {
                const std::string relative = fs::relative(f, root, ec).generic_string();
                if (!seen.insert(relative).second) continue;  // an earlier root's file wins
                // Loads by the relative path through the resources, the way the game finds a file,
                // and not directly from f.
                auto asset = engine::World::Get().GetResources().LoadText(relative, true);
                // Bounded: the walk below nests once per level of the file.
                const std::optional<nlohmann::json> prefab = engine::ParseJson(
                    asset ? asset->text : std::string(), nullptr, {}, /*ignoreComments=*/true);
                if (!prefab) {
                    // CheckPrefabs reports how it fails to parse.
                    continue;
                }
                CheckUINode(*prefab, relative, "");
            }
        }
    }

    // Visits a node and its children depth first, extending the path as it goes. A problem in an
    // Image of "Button" below "Shop" is placed at "/Shop/Button Image", and a node without a name
    // shows as "?".
    void CheckUINode(const nlohmann::json& node, const std::string& file, const std::string& path) {
        if (!node.is_object()) return;
        const std::string here = path + "/" + node.value("name", std::string("?"));
        if (auto components = node.find("components"); components != node.end() && components->is_array()) {
            for (const auto& component : *components) {
                if (!component.is_object()) continue;
                auto fields = component.find("fields");
                if (fields == component.end() || !fields->is_object()) continue;
                const std::string type = component.value("type", std::string());
                // The type decides how the fields are read: names that get a language suffix, a
                // list of frames, or plain sprites and a caption key. Only Slider has the extra
                // sprite fields.
                if (type == "LocalizedSprite") {
                    CheckLocalizedSprite(*fields, file, here + " " + type);
                } else if (type == "UGUISpriteAnimation") {
                    CheckSpriteFrames(*fields, file, here + " " + type);
                } else {
                    CheckUIFields(*fields, file, here + " " + type, type == "Slider");
                }
            }
        }
        if (auto children = node.find("children"); children != node.end() && children->is_array()) {
            for (const auto& child : *children)
                CheckUINode(child, file, here);
        }
    }

    /// A picture per language: the atlas holds "<sprite>_CN" and "<sprite>_EN".
    void CheckLocalizedSprite(const nlohmann::json& fields, const std::string& file,
                              const std::string& where) {
        // Without an "atlas" field the sprite is looked for in UIAtlas.
        const std::string atlasName = fields.value("atlas", std::string("UIAtlas"));
        const std::string name = fields.value("sprite", std::string());
        const auto atlas = EnumFromName<AtlasType>(atlasName);
        if (!atlas) {
            Problem(file, where + ": atlas \"" + atlasName + "\" is not an atlas");
            return;
        }
        const engine::SpriteAtlas& a = atlases[static_cast<int>(*atlas)];
        // An atlas that did not load was reported by CheckSprites, so repeating it for each sprite
        // would only hide other problems.
        if (!a.IsLoaded() || name.empty()) return;
        for (const auto& [language, languageName] : EnumNames<LanguageType>::kValues) {
            const std::string variant = name + "_" + std::string(languageName);
            if (!a.Contains(variant))
                Problem(file, where + ": sprite \"" + variant + "\" is not in " + a.Source());
        }
    }

    /// The frames of a sprite animation: every name of SpriteFrames is in its atlas.
    void CheckSpriteFrames(const nlohmann::json& fields, const std::string& file, const std::string& where) {
        const std::string atlasName = fields.value("atlas", std::string("UIAtlas"));
        const auto atlas = EnumFromName<AtlasType>(atlasName);
        if (!atlas) {
            Problem(file, where + ": atlas \"" + atlasName + "\" is not an atlas");
            return;
        }
        const engine::SpriteAtlas& a = atlases[static_cast<int>(*atlas)];
        const auto frames = fields.find("SpriteFrames");
        if (!a.IsLoaded() || frames == fields.end() || !frames->is_array()) return;
        for (const auto& frame : *frames) {
            // Entries that are not text are skipped, as there is no name to look up.
            if (frame.is_string() && !a.Contains(frame.get<std::string>()))
                Problem(file, where + ": frame \"" + frame.get<std::string>() + "\" is not in " + a.Source());
        }
    }

    /// A sprite is written {"atlas": "UIAtlas", "name": "..."} or "UIAtlas/name" (a slider's
    /// also under background, fill and handle); a caption key as "key" (a text component's
    /// localization key).
    void CheckUIFields(const nlohmann::json& fields, const std::string& file, const std::string& where,
                       bool slider) {
        for (const char* spriteKey : {"sprite", "highlightedSprite", "pressedSprite", "disabledSprite",
                                      "background", "fill", "handle"}) {
            const std::string_view k(spriteKey);
            // On other components these three names are not treated as sprites, so a field that
            // happens to share the name raises no false problem.
            if (!slider && (k == "background" || k == "fill" || k == "handle")) continue;
            auto it = fields.find(spriteKey);
            if (it == fields.end()) continue;
            // Both written forms end in the same pair. {"name": "coin"} and "coin" give UIAtlas
            // and "coin", and "UIAtlas/coin" gives the same. Only the first slash splits, so
            // "UIAtlas/a/b" names the sprite "a/b".
            std::string atlasName = "UIAtlas", name;
            if (it->is_object()) {
                atlasName = it->value("atlas", atlasName);
                name = it->value("name", std::string());
            } else if (it->is_string()) {
                const std::string value = it->get<std::string>();
                const auto slash = value.find('/');
                if (slash != std::string::npos) {
                    atlasName = value.substr(0, slash);
                    name = value.substr(slash + 1);
                } else {
                    name = value;
                }
            }
            // Also covers a value that is neither object nor text, since name is still empty then.
            // An entry without a name is accepted whatever atlas it gives.
            if (name.empty()) continue;
            const auto atlas = EnumFromName<AtlasType>(atlasName);
            if (!atlas) {
                Problem(file, where + ": " + spriteKey + " names no atlas \"" + atlasName + "\"");
                continue;
            }
            const engine::SpriteAtlas& a = atlases[static_cast<int>(*atlas)];
            if (a.IsLoaded() && !a.Contains(name))
                Problem(file, where + ": sprite \"" + name + "\" is not in " + a.Source());
        }
        // The parsed JSON no longer knows its lines, so the component's path is joined to the file
        // name and the line is 0. It also keeps two components with the same key apart in
        // CheckKeys.
        if (auto key = fields.find("key");
            key != fields.end() && key->is_string() && !key->get<std::string>().empty())
            NeedKey(key->get<std::string>(), file + " " + where, 0);
    }
};

}  // namespace

namespace {

/// A fault that breaks a whole file: it failed to load, does not parse, or its header lacks a
/// column. What else is found in that file, or by checks that read it, follows from it.
bool IsRootFault(const DataError& e) {
    // Faults are recognized by the wording of their message, so changing one of these texts where
    // it is raised must be matched here, or its follow-on problems will no longer be folded.
    return e.message.rfind("missing column", 0) == 0 || e.message.rfind("does not parse", 0) == 0 ||
           e.message.find("the built-in document is missing") != std::string::npos ||
           e.message.find("not found") != std::string::npos ||
           e.message.find("cannot be read") != std::string::npos ||
           e.message.find("duplicate") != std::string::npos ||
           e.message.rfind("has a header but no rows", 0) == 0 ||
           e.message.rfind("has a CR line end", 0) == 0;
}

/// Keeps each root fault and what does not follow from one; a root fault's message ends with the
/// number of follow-on problems left out.
void FoldFollowOns(DataCheckReport& report, const std::vector<std::vector<std::string>>& deps) {
    // file -> index of its root fault: the first, except that CR line ends come before all else
    // (the rows are split wrongly, so every other fault of the file may be theirs).
    std::map<std::string, std::size_t> rootOf;
    auto isLineEnds = [](const DataError& e) { return e.message.rfind("has a CR line end", 0) == 0; };
    // Finds the root of each file. The first root fault wins, but a CR line end replaces one of
    // another kind: with "missing column" at index 4 and the CR fault at index 9, the root becomes
    // 9, and 4 then counts as its follow-on.
    for (std::size_t i = 0; i < report.problems.size(); ++i) {
        const DataError& e = report.problems[i];
        if (!IsRootFault(e)) continue;
        auto it = rootOf.find(e.file);
        if (it == rootOf.end())
            rootOf[e.file] = i;
        else if (isLineEnds(e) && !isLineEnds(report.problems[it->second]))
            it->second = i;
    }
    std::vector<int> followers(report.problems.size(), 0);
    std::vector<bool> keep(report.problems.size(), true);
    for (std::size_t i = 0; i < report.problems.size(); ++i) {
        // A problem follows from the root of its own file if there is one, otherwise from the
        // first broken table among those its check was reading. The test against i keeps a root
        // from following itself.
        std::optional<std::size_t> root;
        if (auto it = rootOf.find(report.problems[i].file); it != rootOf.end() && it->second != i)
            root = it->second;
        for (std::size_t d = 0; !root && i < deps.size() && d < deps[i].size(); ++d) {
            if (auto it = rootOf.find(deps[i][d]); it != rootOf.end() && it->second != i) root = it->second;
        }
        if (!root) continue;
        // The problem is only marked here. Erasing it at once would shift the indices that rootOf,
        // followers and deps share.
        keep[i] = false;
        ++followers[*root];
    }
    std::vector<DataError> kept;
    // Copies the kept problems in their original order. A root with 3 follow-ons gets " (3
    // follow-on problem(s) not listed)" at the end of its message, and the counts are summed in
    // followOns.
    for (std::size_t i = 0; i < report.problems.size(); ++i) {
        if (!keep[i]) continue;
        DataError e = report.problems[i];
        if (followers[i] > 0) e.message += fmt::format(" ({} follow-on problem(s) not listed)", followers[i]);
        report.followOns += followers[i];
        kept.push_back(std::move(e));
    }
    report.problems = std::move(kept);
}

}  // namespace

// Folding comes after the whole run, because a root fault may be found later than its follow-ons.
// It also replaces report.problems, after which problemDeps no longer matches it by index, so
// nothing may be added afterwards.
DataCheckReport RunDataCheck() {
    Checker checker;
    checker.Run();
    FoldFollowOns(checker.report, checker.problemDeps);
    return checker.report;
}

}  // namespace game
