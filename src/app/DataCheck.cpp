#include "app/DataCheck.h"

#include "engine/core/JsonDocument.h"
#include "engine/resources/Resources.h"
#include "engine/world/World.h"
#include "game/data/AnimationEventNames.h"
#include "game/data/AtlasManager.h"
#include "game/data/CreatureRoster.h"
#include "game/data/GameEnums.h"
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

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace game {
namespace {

class Checker {
  public:
    DataCheckReport report;

    void Problem(const CsvTable& table, std::string_view column, const std::string& id, std::string message) {
        const CsvCell* cell = column.empty() ? nullptr : table.FindCell(column, id);
        DataError error{table.SourceFile(), 0, 0, std::move(message)};
        if (cell != nullptr) {
            error.line = cell->line;
            error.column = cell->column;
        }
        report.problems.push_back(std::move(error));
    }

    void Problem(std::string file, std::string message) {
        report.problems.push_back(DataError{std::move(file), 0, 0, std::move(message)});
    }

    /// Load faults and per-cell conversion faults of one table.
    template <typename T>
    T& Table() {
        T& table = T::Instance();
        ++report.tables;
        report.rows += table.GetDataRow();
        for (const auto& e : table.Errors())
            report.problems.push_back(e);
        if (table.IsLoaded()) {
            for (const auto& e : table.Validate())
                report.problems.push_back(e);
        }
        return table;
    }

    std::set<std::string> ids(const CsvTable& table) {
        return std::set<std::string>(table.GetIDList().begin(), table.GetIDList().end());
    }

    /// The ids 1..count must all be there.
    void ExpectIds(const CsvTable& table, int first, int last) {
        const auto present = ids(table);
        for (int id = first; id <= last; ++id) {
            if (!present.count(std::to_string(id)))
                Problem(table.SourceFile(), "row " + std::to_string(id) + " is missing");
        }
    }

    // Text keys that must have both languages, with the cell that names them (if any).
    struct KeyUse {
        const CsvTable* table = nullptr;
        std::string column;
        std::string id;
        std::string file;
        int line = 0;
    };
    std::multimap<std::string, KeyUse> keyUses;

    void NeedKey(const std::string& key, const CsvTable& table, std::string column, std::string id) {
        keyUses.emplace(key, KeyUse{&table, std::move(column), std::move(id), {}, 0});
    }
    void NeedKey(const std::string& key, std::string file, int line) {
        keyUses.emplace(key, KeyUse{nullptr, {}, {}, std::move(file), line});
    }

    /// Every text cell of the column is a text key.
    void CellsAreKeys(CsvTable& table, const std::string& column) {
        for (const auto& id : table.GetIDList()) {
            const CsvCell* cell = table.FindCell(column, id);
            if (cell == nullptr || cell->value.empty()) continue;
            NeedKey(cell->value, table, column, id);
        }
    }

    void CheckKeys(LocalizationData& loc) {
        std::set<std::string> missingReported;
        for (const auto& [key, use] : keyUses) {
            for (LanguageType lang : {LanguageType::CN, LanguageType::EN}) {
                if (!loc.GetText(key, lang).empty()) continue;
                const std::string what = "text key \"" + key + "\" has no " + std::string(EnumName(lang)) +
                                         " text in " + loc.SourceFile();
                if (!missingReported.insert(what + use.file + use.id + use.column).second) continue;
                if (use.table != nullptr) {
                    Problem(*use.table, use.column, use.id, what);
                } else {
                    report.problems.push_back(DataError{use.file, use.line, 0, what});
                }
            }
        }
        std::set<std::string> distinct;
        for (const auto& [key, use] : keyUses)
            distinct.insert(key);
        report.textKeys = static_cast<int>(distinct.size());
    }

    std::optional<nlohmann::json> Document(const std::string& path, bool config) {
        auto asset = engine::World::Get().GetResources().LoadText(path, /*quiet=*/true);
        if (!asset) {
            Problem(path, "the built-in document is missing");
            return std::nullopt;
        }
        ++(config ? report.configs : report.documents);
        engine::JsonFailure failure;
        std::optional<nlohmann::json> parsed = engine::ParseJson(asset->text, &failure);
        if (!parsed) {
            // A syntax error keeps the parser's place; a bound or an overflow names itself.
            report.problems.push_back(DataError{asset->file.string(), failure.line, failure.column,
                                                failure.line > 0
                                                    ? std::string("does not parse as JSON")
                                                    : "does not parse as JSON: " + failure.what});
        }
        return parsed;
    }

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

        CheckCreatures(enemies, icons);
        CheckMissions(missions, enemies);
        CheckSkins(skins);
        CheckGuides(guides);
        CheckPays(pays);
        CheckClips(clips, events);
        CheckAudio(audio);
        CheckSprites({{&enemies, "IconName"},
                      {&self, "IconName"},
                      {&skillDescs, "IconName"},
                      {&icons, "Icon"},
                      {&skins, "IconName"},
                      {&properties, "IconName"},
                      {&guides, "RoleSprite"},
                      {&pays, "SpriteName"}});
        ExpectIds(skills, 1, 4);
        ExpectIds(skillDescs, 1, 8);
        ExpectIds(properties, 1, 3);
        ExpectIds(propertyInfos, 1, 5);
        ExpectIds(friends, 1, 3);
        ExpectIds(self, 1, 1);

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
        CheckDocuments(pays);
        CheckKeys(loc);
    }

    void CheckCreatures(EnemyAnimalData& enemies, EnemyAnimalMapIconData& icons) {
        ExpectIds(enemies, 1, kCreatureKindCount);
        ExpectIds(icons, 1, kCreatureKindCount);
        for (const auto& [kind, name] : EnumNames<EnemyDinosaurType>::kValues) {
            const std::string id = std::to_string(static_cast<int>(kind));
            if (!ids(enemies).count(id)) continue;
            if (enemies.GetPrefabName(id) != name)
                Problem(enemies, "PrefabName", id,
                        "creature " + id + " must use the model \"" + std::string(name) + "\"");
        }
        for (const auto& id : icons.GetIDList()) {
            if (!ids(enemies).count(id))
                Problem(icons, "Category", id, "map icon " + id + " names no creature");
        }
    }

    void CheckMissions(MissionData& missions, EnemyAnimalData& enemies) {
        const auto present = ids(missions);
        const auto creatures = ids(enemies);
        for (const auto& id : missions.GetIDList()) {
            const int n = std::atoi(id.c_str());
            const auto targets = missions.GetTargetAnimalID(n);
            const auto counts = missions.GetTargetCount(n);
            for (int t : targets) {
                if (t != 0 && !creatures.count(std::to_string(t)))
                    Problem(missions, "TargetAnimalId", id,
                            "mission " + id + " targets unknown creature " + std::to_string(t));
            }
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
        for (int id = 1; id != 0; id = missions.GetNextMissionID(id)) {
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
        for (int id = 9; id <= rows - 1; ++id) {
            if (!present.count(std::to_string(id)))
                Problem(missions.SourceFile(), "random tail mission " + std::to_string(id) + " is missing");
        }
    }

    void CheckSkins(DinosaurSkinData& skins) {
        // A free build unlocks 1..rows; the trial skins are 2 and 3.
        ExpectIds(skins, 1, std::max(3, skins.GetDataRow()));
    }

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

    void CheckPays(PayData& pays) {
        ExpectIds(pays, 1, 4);
        std::set<int> codes;
        for (const auto& id : pays.GetIDList()) {
            const int code = pays.GetPayCode(std::atoi(id.c_str()));
            if (!codes.insert(code).second)
                Problem(pays, "PayCode", id, "pay code " + std::to_string(code) + " is used twice");
        }
    }

    void CheckClips(AnimatorData& clips, AnimatorEventData& events) {
        std::set<std::pair<std::string, std::string>> known;
        for (const auto& id : clips.GetIDList()) {
            const int n = std::atoi(id.c_str());
            if (!known.emplace(clips.GetModelName(n), clips.GetAnimationName(n)).second)
                Problem(
                    clips, "AnimationName", id,
                    "clip " + clips.GetModelName(n) + "/" + clips.GetAnimationName(n) + " is listed twice");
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
            const bool player = model == kPlayerModelName;
            const auto& handled = player ? std::span<const std::string_view>(kPlayerClipEvents)
                                         : std::span<const std::string_view>(kCreatureClipEvents);
            if (std::find(handled.begin(), handled.end(), function) == handled.end())
                Problem(events, "FunctionName", id,
                        "no body of " + model + " handles the clip event \"" + function + "\"");
            const float t = events.GetTime(n);
            if (t < 0.0f || t > 1.0f) Problem(events, "Time", id, "event time must lie in 0..1");
        }
    }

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
    struct SpriteColumn {
        CsvTable* table;
        const char* column;
    };
    void CheckSprites(std::initializer_list<SpriteColumn> columns) {
        const engine::Resources& resources = engine::World::Get().GetResources();
        engine::SpriteAtlas atlases[2];
        const std::string_view paths[2] = {AtlasManager::kUIAtlasPath, AtlasManager::kBigUIAtlasPath};
        for (int i = 0; i < 2; ++i) {
            if (!resources.Exists(paths[i]) || !atlases[i].Load(resources, paths[i]))
                Problem(std::string(paths[i]),
                        "the sprite atlas is missing (the build packs it from resources/UI/Icons)");
        }
        const engine::SpriteAtlas& ui = atlases[static_cast<int>(AtlasType::UIAtlas)];
        if (ui.IsLoaded()) {
            for (const SpriteColumn& c : columns) {
                for (const auto& id : c.table->GetIDList()) {
                    const CsvCell* cell = c.table->FindCell(c.column, id);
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
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string key = text.substr(start, end - start);
            ++line;
            if (!key.empty() && key.back() == '\r') key.pop_back();
            if (!key.empty() && key[0] != '#') NeedKey(key, asset->file.string(), line);
            start = end + 1;
        }
    }

    void CheckSpawns(const nlohmann::json& root) {
        const std::string file = "Data/JSON/MapAnimalData";
        const auto creatures = ids(EnemyAnimalData::Instance());
        const auto groups = root.is_object() ? root.find("AnimalGroupList") : root.end();
        if (!root.is_object() || groups == root.end() || !groups->is_array()) {
            Problem(file, "needs an \"AnimalGroupList\" list");
            return;
        }
        for (std::size_t g = 0; g < groups->size(); ++g) {
            const auto& group = (*groups)[g];
            if (!group.is_object() || !group.contains("AnimalList") || !group["AnimalList"].is_array())
                continue;
            for (std::size_t a = 0; a < group["AnimalList"].size(); ++a) {
                const auto& entry = group["AnimalList"][a];
                const std::string place =
                    "AnimalGroupList[" + std::to_string(g) + "].AnimalList[" + std::to_string(a) + "]";
                if (!entry.is_object() || !entry.contains("animalId") ||
                    !entry["animalId"].is_number_integer() ||
                    !creatures.count(std::to_string(entry["animalId"].get<int>())))
                    Problem(file, place + " names no creature");
            }
        }
    }

    void CheckDocuments(PayData& pays) {
        if (auto player = Document("Data/JSON/PlayerData", false)) {
            if (!player->is_object())
                Problem("Data/JSON/PlayerData", "the save record must be a JSON object");
        }
        if (auto gifts = Document("Data/JSON/PayJsonData", false)) {
            const auto payIds = ids(pays);
            if (!gifts->is_object() || !(*gifts)["gifts"].is_array()) {
                Problem("Data/JSON/PayJsonData", "needs a \"gifts\" list");
            } else {
                for (const auto& g : (*gifts)["gifts"]) {
                    if (!g.contains("id") || !g["id"].is_number_integer() ||
                        !payIds.count(std::to_string(g["id"].get<int>())))
                        Problem("Data/JSON/PayJsonData", "a gift entry names no pay row: " + g.dump());
                }
            }
        }
        // The spawn layout is generated by the build; check it where it exists.
        if (engine::World::Get().GetResources().Exists("Data/JSON/MapAnimalData")) {
            if (auto spawns = Document("Data/JSON/MapAnimalData", false)) CheckSpawns(*spawns);
        }
        for (const char* path :
             {"Config/GameScriptableObj", "Config/BuildSetting", "Config/SecuritySetting"}) {
            Document(path, true);
        }
        if (Document("Config/UIPanelData", true)) {
            for (const auto& e : UIPanelData::Instance().Errors())
                report.problems.push_back(e);
        }
    }
};

}  // namespace

DataCheckReport RunDataCheck() {
    Checker checker;
    checker.Run();
    return checker.report;
}

}  // namespace game
