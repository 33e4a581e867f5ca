// BodyModel and its procedural clips: the part objects it builds, the parts each clip moves, the
// joins at loop ends and between clips, the Animator driving the pose (standing up after death
// included), and skins recolouring the skin slots only, driven by the BodySkin beside the body.
#include "SkipOrFail.h"
#include "WorldFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/World.h"
#include "game/player/AnimatorBuilder.h"
#include "game/player/BodyClips.h"
#include "game/player/BodyModel.h"
#include "game/player/BodySkin.h"
#include "game/player/BodySlot.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using game::BodyClip;
using game::BodyModel;

// Builds real bodies from the generated models and measures their poses as angles and offsets.
// Some tests evaluate a clip directly at a normalised time, where 0 is the start and 1 the end,
// and need no animator. Others step the animator and then the body, in that order, and read the
// part transforms that result. Skins are checked by comparing triangle colours with a copy taken
// before the first change. Models listed here go through the movement test in full, so a new body
// needs its name added to be covered.
const std::vector<std::string> kModels = {
    "wugui_yellow", "wugui_green", "shicaolong", "juxi",        "meihelong", "eyu",    "jianlong",
    "xunmenglong",  "jialong",     "niulong",    "sanjiaolong", "leilong",   "jilong", "bawanglong"};

// A rotation's angle is twice atan2 of the vector length and w: a quarter turn has 0.707 for both
// and gives 90. The absolute w makes q and -q, which are the same rotation, answer the same angle
// between 0 and 180.
float AngleDegrees(const glm::quat& q) {
    // atan2 keeps small angles exact where acos of a w near 1 would not.
    return glm::degrees(2.0f * std::atan2(glm::length(glm::vec3(q.x, q.y, q.z)), std::fabs(q.w)));
}

/// Largest rotation (degrees) and offset between two poses.
std::pair<float, float> Difference(const engine::PartPose& a, const engine::PartPose& b) {
    // Both poses must belong to the same rig, as a's size bounds the loop for b too. The two
    // maxima are independent and may come from different parts.
    float angle = 0.0f, offset = 0.0f;
    for (std::size_t i = 0; i < a.Size(); ++i) {
        angle = std::max(angle, AngleDegrees(glm::inverse(a.rotations[i]) * b.rotations[i]));
        offset = std::max(offset, glm::length(a.offsets[i] - b.offsets[i]));
    }
    return {angle, offset};
}

class BodyModelTest : public testing_support::WorldFixture {
  protected:
    void SetUp() override {
        // The bodies are generated and may be absent, so this is settled before any world is
        // built.
        if (!fs::exists(fs::path(DINO_TEST_GENERATED_DIR) / "Models"))
            DINO_SKIP_OR_FAIL("no generated bodies");
        engine::WorldConfig config;
        config.headless = true;
        config.resourceRoot = testing_support::ShippedResources();
        config.extraResourceRoots = {DINO_TEST_GENERATED_DIR};
        config.dataDir = DataDir();
        // A fixed seed keeps runs repeatable.
        config.seed = 12345;
        world = std::make_unique<engine::World>(std::move(config));
        scene = &world->Scenes().CreateEmptyScene("Bodies");
    }

    /// A body object scaled like the game's model object, with the body on it.
    BodyModel* MakeBody(const std::string& model, bool withAnimator = false) {
        GameObject* object = scene->CreateGameObject(model);
        // Added before the BodyModel, so the animator is already on the object when the body is
        // created. The member holds the latest one only.
        if (withAnimator) animator = game::AnimatorLibrary::Instance().AddAnimator(*object, model);
        return object->AddComponent<BodyModel>(model);
    }

    /// The pose of a clip on a body's rig.
    engine::PartPose PoseOf(const BodyModel& body, BodyClip clip, float t) {
        // Starts as the rest pose with one entry per part, and the clip writes its changes into
        // it. Body transforms are left alone, so any time can be sampled in any order.
        engine::PartPose pose(body.Model()->parts.size());
        game::EvaluateBodyClip(clip, t, body.Rig(), pose);
        return pose;
    }

    // Owned by the world; animator stays null until a body is made with one.
    engine::Scene* scene = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(BodyModelTest, BuildsOnePartObjectPerPartMirroringTheTree) {
    BodyModel* body = MakeBody("bawanglong");
    ASSERT_TRUE(body->IsBuilt());
    const engine::PartModel& model = *body->Model();
    for (const engine::ModelPart& part : model.parts) {
        SCOPED_TRACE(part.name);
        GameObject* object = body->PartObject(part.name);
        ASSERT_NE(object, nullptr);
        // A root part has a negative parent index and must hang directly on the body's own object.
        GameObject* expectedParent =
            part.parent >= 0 ? body->PartObject(model.parts[part.parent].name) : &body->Owner();
        EXPECT_EQ(object->Parent(), expectedParent);
        auto* renderer = object->GetComponent<engine::MeshRenderer>();
        // Checked in both directions: a part without triangles must have no renderer, and a part
        // with triangles must have one.
        EXPECT_EQ(renderer != nullptr, part.mesh.TriangleCount() > 0);
        if (renderer) {
            EXPECT_EQ(renderer->GetMesh()->TriangleCount(), part.mesh.TriangleCount());
        }
    }
    // Bodies of one model share their meshes.
    BodyModel* other = MakeBody("bawanglong");
    // Compares the pointers, so equal copies of the mesh would not pass.
    EXPECT_EQ(other->PartMesh("head"), body->PartMesh("head"));
}

TEST_F(BodyModelTest, AMissingModelLeavesAnEmptyBodyAndOneWarning) {
    // Created before the body, because the warning is logged while the body is built.
    LogCapture log;
    BodyModel* body = MakeBody("nosuch");
    EXPECT_FALSE(body->IsBuilt());
    EXPECT_EQ(body->Owner().ChildCount(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "BODY: [nosuch]"));
    // An unbuilt body still takes pose and skin calls, so callers need not ask IsBuilt first.
    body->UpdatePose(0.1f);  // harmless
    body->SetSkin(3);
}

// Names a group of parts instead of indices, because each model's rig numbers its parts
// differently.
struct MoveCase {
    BodyClip clip;
    const char* what;
    /// The largest turn of the chosen parts over the clip must reach this (degrees).
    float atLeast;
    enum Parts { Legs, Jaw, Torso, Neck } parts;
};

TEST_F(BodyModelTest, EachClipMovesThePartsItShouldOnEveryKind) {
    const MoveCase cases[] = {
        {BodyClip::Walk, "legs in walk", 15.0f, MoveCase::Legs},
        {BodyClip::Run, "legs in run", 25.0f, MoveCase::Legs},
        {BodyClip::WalkBack, "legs walking back", 15.0f, MoveCase::Legs},
        {BodyClip::TurnLeft, "neck into a left turn", 8.0f, MoveCase::Neck},
        {BodyClip::Attack, "jaw in attack", 20.0f, MoveCase::Jaw},
        {BodyClip::Eat, "neck down to eat", 25.0f, MoveCase::Neck},
        {BodyClip::Drink, "neck down to drink", 30.0f, MoveCase::Neck},
        {BodyClip::Yell, "jaw in yell", 35.0f, MoveCase::Jaw},
        {BodyClip::Skill1, "torso spinning", 90.0f, MoveCase::Torso},
        {BodyClip::Skill2, "legs in a stomp", 25.0f, MoveCase::Legs},
        {BodyClip::Dizzy, "neck wobbling", 8.0f, MoveCase::Neck},
        {BodyClip::Die, "torso falling over", 60.0f, MoveCase::Torso},
    };
    for (const std::string& name : kModels) {
        BodyModel* body = MakeBody(name);
        ASSERT_TRUE(body->IsBuilt()) << name;
        const game::BodyRig& rig = body->Rig();
        // neck is a copy of the rig's list; legs starts empty and takes only the thighs, the
        // joints that swing the whole leg.
        std::vector<int> legs, neck = rig.neck;
        for (const auto& leg : rig.legs)
            legs.push_back(leg.thigh);
        for (const MoveCase& c : cases) {
            SCOPED_TRACE(name + ": " + c.what);
            std::vector<int> parts = c.parts == MoveCase::Legs    ? legs
                                     : c.parts == MoveCase::Jaw   ? std::vector<int>{rig.jaw}
                                     : c.parts == MoveCase::Torso ? std::vector<int>{rig.torso}
                                                                  : neck;
            // The head belongs to the neck's bend, so its turn counts towards the total.
            if (c.parts == MoveCase::Neck) parts.push_back(rig.head);
            float most = 0.0f;
            // 41 samples from 0 to 1 in steps of 0.025, close enough together to catch a short
            // peak such as a bite.
            for (int step = 0; step <= 40; ++step) {
                const engine::PartPose pose = PoseOf(*body, c.clip, step / 40.0f);
                float sum = 0.0f;  // the neck bends as a whole
                for (int p : parts) {
                    // A part the rig does not have is a negative index; the fatal check stops
                    // before it is used to read the pose.
                    ASSERT_GE(p, 0);
                    const float a = AngleDegrees(pose.rotations[p]);
                    most = std::max(most, a);
                    sum += a;
                }
                // A long neck shares its bend among many joints: four joints of 7 degrees each
                // pass a limit of 25 together, though no single one does.
                if (c.parts == MoveCase::Neck) most = std::max(most, sum);
            }
            EXPECT_GE(most, c.atLeast);
        }
        // Idle keeps the legs planted.
        for (int step = 0; step <= 20; ++step) {
            // The opposite check: an upper limit of one degree, so breathing may move the body but
            // not the legs.
            const engine::PartPose idle = PoseOf(*body, BodyClip::Idle, step / 20.0f);
            for (int leg : legs)
                EXPECT_LT(AngleDegrees(idle.rotations[leg]), 1.0f) << name;
        }
    }
}

TEST_F(BodyModelTest, ClipsAreContinuousLoopsJoinAndOneShotsStartAndEndAtRest) {
    const BodyClip all[] = {BodyClip::Idle,     BodyClip::Walk,      BodyClip::Run,    BodyClip::WalkBack,
                            BodyClip::TurnLeft, BodyClip::TurnRight, BodyClip::Attack, BodyClip::Eat,
                            BodyClip::Drink,    BodyClip::Yell,      BodyClip::Skill1, BodyClip::Skill2,
                            BodyClip::Dizzy,    BodyClip::Die,       BodyClip::Reborn};
    for (const std::string& name :
         {std::string("bawanglong"), std::string("jianlong"), std::string("wugui_green")}) {
        BodyModel* body = MakeBody(name);
        ASSERT_TRUE(body->IsBuilt());
        // A new pose has no turns and no offsets, which makes it the reference for rest.
        const engine::PartPose rest(body->Model()->parts.size());
        // Offsets are judged against the body's size, so one limit fits small and large models: a
        // hip height of 2 allows 0.06 per step.
        const float hip = body->Rig().hipHeight;
        for (BodyClip clip : all) {
            SCOPED_TRACE(name + ": " + game::BodyClipName(clip));
            // No jumps inside the clip: a 1/200 step of normalised time turns a part by a few
            // degrees at most.
            constexpr int kSteps = 200;
            for (int step = 0; step < kSteps; ++step) {
                // Compares neighbouring samples, the last pair ending at exactly 1, so a jump
                // anywhere in the clip shows up as one large difference.
                const auto [angle, offset] = Difference(PoseOf(*body, clip, step / float(kSteps)),
                                                        PoseOf(*body, clip, (step + 1) / float(kSteps)));
                // Fatal, so a broken clip reports its first jump and not hundreds of steps.
                ASSERT_LT(angle, 6.0f) << "at step " << step;
                ASSERT_LT(offset, 0.03f * hip) << "at step " << step;
            }
            const engine::PartPose start = PoseOf(*body, clip, 0.0f);
            const engine::PartPose end = PoseOf(*body, clip, 1.0f);
            if (game::IsLoopingBodyClip(clip)) {
                EXPECT_LT(Difference(start, end).first, 0.01f);
                // Times past 1 wrap for a looping clip, so 1.25 must give the pose of 0.25.
                EXPECT_LT(Difference(PoseOf(*body, clip, 0.25f), PoseOf(*body, clip, 1.25f)).first, 0.01f);
            } else if (clip == BodyClip::Die) {
                EXPECT_LT(Difference(start, rest).first, 0.5f);
                // Die does not return to rest, because the body has to keep lying after the clip
                // has ended.
                EXPECT_GT(Difference(end, rest).first, 60.0f);  // and stays down
            } else if (clip == BodyClip::Reborn) {
                // Reborn takes over where Die stops; a larger gap would show as a jump when the
                // body begins to rise.
                EXPECT_LT(Difference(start, PoseOf(*body, BodyClip::Die, 1.0f)).first, 6.0f);
                EXPECT_LT(Difference(end, rest).first, 0.5f);
            } else {
                // Other one-shots begin and end at rest, so they can follow one another or Idle
                // without a visible snap.
                EXPECT_LT(Difference(start, rest).first, 0.5f);
                EXPECT_LT(Difference(end, rest).first, 0.5f);
            }
        }
    }
}

TEST_F(BodyModelTest, ClipNamesMapToClipsAndUnknownNamesToNone) {
    EXPECT_EQ(game::BodyClipFromName("Skill2"), BodyClip::Skill2);
    EXPECT_EQ(game::BodyClipFromName("TurnRight"), BodyClip::TurnRight);
    // Matching is case-sensitive, and an unmatched name gives None, which leaves the body at rest
    // as checked below.
    EXPECT_EQ(game::BodyClipFromName("walk"), BodyClip::None);
    BodyModel* body = MakeBody("eyu");
    const engine::PartPose none = PoseOf(*body, BodyClip::None, 0.5f);
    EXPECT_LT(Difference(none, engine::PartPose(body->Model()->parts.size())).first, 1e-4f);
}

TEST_F(BodyModelTest, TheAnimatorsClipDrivesThePartTransforms) {
    BodyModel* body = MakeBody("bawanglong", true);
    ASSERT_NE(animator, nullptr);
    GameObject* jaw = body->PartObject("jaw");
    // The part's transform includes the model's own rest rotation, so the inverse of this is
    // applied before measuring how far the jaw has opened.
    const glm::quat jawRest = body->Model()->parts[body->Model()->FindPart("jaw")].rotation;
    animator->Update(0.1f);
    // The body reads the animator's current clip, so it is posed after the animator has moved on;
    // the other way round it would lag a frame behind.
    body->UpdatePose(0.1f);
    EXPECT_LT(AngleDegrees(glm::inverse(jawRest) * jaw->GetTransform().LocalRotation()), 5.0f);

    animator->SetTrigger("AttackTriggle");
    float widest = 0.0f;
    // 30 frames cover the one-second bite, and the maximum is kept because the jaw is closed again
    // at the end.
    for (int frame = 0; frame < 30; ++frame) {
        animator->Update(1.0f / 30.0f);
        body->UpdatePose(1.0f / 30.0f);
        widest = std::max(widest, AngleDegrees(glm::inverse(jawRest) * jaw->GetTransform().LocalRotation()));
    }
    EXPECT_GT(widest, 20.0f);

    // Walking swings the legs through their transforms.
    animator->SetBool("IsIdle", false);
    GameObject* thigh = body->PartObject("thigh_l");
    float swing = 0.0f;
    for (int frame = 0; frame < 45; ++frame) {
        animator->Update(1.0f / 30.0f);
        body->UpdatePose(1.0f / 30.0f);
        swing = std::max(swing, AngleDegrees(thigh->GetTransform().LocalRotation()));
    }
    EXPECT_EQ(animator->CurrentStateName(), "Walk");
    EXPECT_GT(swing, 15.0f);
}

TEST_F(BodyModelTest, AfterDeathTheBodyStandsUpOverTimeInsteadOfSnapping) {
    BodyModel* body = MakeBody("bawanglong", true);
    GameObject* torso = body->PartObject("torso");
    // Steps both together at 30 frames a second, keeping the order of animator first and body
    // second.
    auto run = [&](float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 30.0f) {
            animator->Update(1.0f / 30.0f);
            body->UpdatePose(1.0f / 30.0f);
        }
    };
    animator->SetBool("IsDie", true);
    run(3.0f);
    EXPECT_GT(AngleDegrees(torso->GetTransform().LocalRotation()), 60.0f);
    // Height of the fallen torso, kept to show at the end that the body really rose and did not
    // merely turn upright.
    const float lying = torso->GetTransform().LocalPosition().y;
    animator->SetBool("IsDie", false);
    run(0.4f);  // the Animator is back in Idle by now
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // The animator already reports Idle while the torso is still tilted, so the rise is carried by
    // the body and not by an animator state.
    EXPECT_GT(AngleDegrees(torso->GetTransform().LocalRotation()), 20.0f);
    // With the 0.4 s already played this exceeds the full rising time, so the body must be
    // upright.
    run(BodyModel::kRebornSeconds);
    EXPECT_LT(AngleDegrees(torso->GetTransform().LocalRotation()), 3.0f);
    EXPECT_GT(torso->GetTransform().LocalPosition().y, lying);
}

/// Colour of each triangle of a part, with its slot.
std::vector<std::pair<engine::Color32, game::BodySlot>> Triangles(const BodyModel& body,
                                                                  const engine::ModelPart& part) {
    std::vector<std::pair<engine::Color32, game::BodySlot>> out;
    const engine::Mesh* mesh = body.PartMesh(part.name);
    // A part without geometry has no mesh and gives an empty list, which compares equal before and
    // after a skin change.
    if (mesh == nullptr) return out;
    // There is one slot per triangle, and the colour is read at its first corner: triangle 2
    // starts at index 6.
    for (std::size_t t = 0; t < part.slots.size(); ++t)
        out.push_back({mesh->colors[mesh->indices[t * 3]], static_cast<game::BodySlot>(part.slots[t])});
    return out;
}

TEST_F(BodyModelTest, SkinsRecolourTheSkinSlotsOnlyAndSkinOneIsTheOwnLook) {
    BodyModel* body = MakeBody("bawanglong");
    const engine::PartModel& model = *body->Model();
    // The look before any SetSkin call, the reference for every skin below; it holds copies, so
    // later recolouring cannot alter it.
    std::vector<std::vector<std::pair<engine::Color32, game::BodySlot>>> own;
    for (const auto& part : model.parts)
        own.push_back(Triangles(*body, part));

    std::vector<int> changedBySkin;
    for (int skin = 2; skin <= 12; ++skin) {  // 11 and 12: rows without a designed look
        SCOPED_TRACE(skin);
        body->SetSkin(skin);
        EXPECT_EQ(body->Skin(), skin);
        int changed = 0, skinTriangles = 0;
        for (std::size_t i = 0; i < model.parts.size(); ++i) {
            const auto now = Triangles(*body, model.parts[i]);
            for (std::size_t t = 0; t < now.size(); ++t) {
                if (game::IsSkinSlot(now[t].second)) {
                    ++skinTriangles;
                    // The comparison adds 1 for each recoloured triangle and 0 for one that kept
                    // its colour.
                    changed += now[t].first != own[i][t].first;
                } else {
                    // Triangles outside the skin slots must keep their colour exactly under every
                    // skin.
                    ASSERT_EQ(now[t].first, own[i][t].first) << model.parts[i].name << " triangle " << t;
                }
            }
        }
        // More than half and not all, since a skin may share some colours with the original look.
        EXPECT_GT(changed, skinTriangles / 2);
        changedBySkin.push_back(changed);
    }
    // Two skins do not look alike: compare the torso of skins 2 and 3.
    body->SetSkin(2);
    // Taken as a copy before skin 3 is applied to the same body.
    const auto two = Triangles(*body, model.parts[model.FindPart("torso")]);
    body->SetSkin(3);
    EXPECT_NE(two, Triangles(*body, model.parts[model.FindPart("torso")]));

    // Returning to skin 1 after all the others must restore each colour exactly, so skins replace
    // one another and never build up.
    body->SetSkin(1);
    for (std::size_t i = 0; i < model.parts.size(); ++i)
        EXPECT_EQ(Triangles(*body, model.parts[i]), own[i]) << model.parts[i].name;
}

TEST_F(BodyModelTest, TheBodySkinsMaterialPathChoosesTheSkin) {
    BodyModel* body = MakeBody("bawanglong");
    auto* skin = body->Owner().AddComponent<game::BodySkin>();
    // The order of the rows matters: the third and fourth expect 10 because the second row set it
    // and they must leave it alone.
    const struct {
        const char* path;
        int skin;
        bool warns;
    } cases[] = {
        {"SkinMaterial/Bawanglong/tiranosaurus5", 5, false},
        {"SkinMaterial/Bawanglong/tiranosaurus10", 10, false},
        {"SkinMaterial/Bawanglong/tiranosaurusX", 10, true},  // kept as it was
        {"SkinMaterial/Other/stone", 10, false},              // not a skin of this body
        {"SkinMaterial/Bawanglong/tiranosaurus1", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A new capture for each row, so a warning from an earlier path is not counted again.
        LogCapture log;
        skin->SetMaterialPath(c.path);
        // The skin is checked after a pose update, the step at which the body follows the path set
        // beside it.
        body->UpdatePose(1.0f / 30.0f);
        EXPECT_EQ(body->Skin(), c.skin);
        EXPECT_EQ(log.Contains(LogLevel::Warning, "has no skin number"), c.warns);
    }
}

TEST_F(BodyModelTest, UpdateAllPosesEveryLiveBodyAndForgetsDestroyedOnes) {
    BodyModel* a = MakeBody("meihelong");
    BodyModel* b = MakeBody("juxi");
    GameObject* tailA = a->PartObject("tail1");
    GameObject* tailB = b->PartObject("tail1");
    // Taken before the first update, so the difference measures the sway alone and not the tail's
    // built-in bend.
    const glm::quat restA = tailA->GetTransform().LocalRotation();
    BodyModel::UpdateAll(0.75f);  // a quarter of the idle breath: the tail has swayed
    EXPECT_GT(AngleDegrees(glm::inverse(restA) * tailA->GetTransform().LocalRotation()), 0.5f);
    EXPECT_GT(AngleDegrees(tailB->GetTransform().LocalRotation()), 0.5f);
    scene->Destroy(&b->Owner());
    // Destroy only marks the object; the flush removes it, and b and tailB must not be used after
    // this.
    scene->FlushDestroyed();
    // A new reference, since the tail has already left its rest pose and only further movement
    // proves that posing continues.
    const glm::quat swayedA = tailA->GetTransform().LocalRotation();
    BodyModel::UpdateAll(0.5f);  // must not touch the destroyed body (the sanitizer build sees it)
    EXPECT_GT(AngleDegrees(glm::inverse(swayedA) * tailA->GetTransform().LocalRotation()), 0.1f)
        << "the live body is still posed";
}

}  // namespace
