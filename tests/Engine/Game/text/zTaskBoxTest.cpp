// Task boxes speaking through a talk box: stages passed over without text,
// the stage moves at the end of each talk and on level events, a group of
// texts spoken in turn, disabling, and the stage byte of the save.

#include "TalkBoxFixture.h"
#include "xGroup.h"
#include "xSerial.h"
#include "zTaskBox.h"

namespace
{
using namespace talktest;
using T = ztaskbox;

constexpr u32 TASK = 0x7201;

struct TaskAsset
{
    T::asset_type a;
    xLinkAsset links[1];
};

struct TaskBoxTest : TalkBoxTest
{
    TaskAsset taskAsset{};
    ztaskbox task;

    void AddTexts() override
    {
        AddText("DESC", "desc");
        AddText("SUCC", "succ");
        AddText("END", "end");
        AddText("ONE", "one");
        AddText("TWO", "two");
        AddText("THREE", "three");
    }

    void SetUp() override
    {
        TalkBoxTest::SetUp();
        ztaskbox::init();
        Make();
    }

    ztaskbox& MakeTask(std::initializer_list<const char*> stages, u8 enable = 1)
    {
        T::asset_type& a = taskAsset.a;
        a = T::asset_type{};
        a.head.base.id = TASK;
        a.head.base.baseFlags = k_XBASE_ENABLED;
        a.head.base.linkCount = 1;
        a.head.type = xStrHash("game_object:task_box");
        a.head.version = 2;
        a.enable = enable;
        a.persistent = 1;
        a.talk_box = TALK;
        u32 i = 0;
        for (const char* s : stages)
        {
            a.stages[i++] = s ? xStrHash(s) : 0;
        }
        taskAsset.links[0] = xLinkAsset{eEventTaskBox_OnComplete, eEventTaskBox_OnComplete, RECORDER, {}, 0, 0};
        ztaskbox::load(&task, &a.head, sizeof(taskAsset));
        zSceneObjHashtableAdd(TASK, &task);
        return task;
    }

    // One whole talk: started, paged through, ended.
    std::string Talk(ztaskbox& t)
    {
        t.start_talk(nullptr);
        if (!Running())
        {
            return "";
        }
        Update();
        const std::string said = Shown();
        for (int i = 0; i < 10 && Running(); i++)
        {
            Update(1.0f);
        }
        return said;
    }
};

TEST_F(TaskBoxTest, SixEmptyStagesCompleteAtLoad)
{
    ztaskbox& t = MakeTask({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    EXPECT_EQ(t.state, T::STATE_INVALID);
    EXPECT_FALSE(t.flag.enabled);
    EXPECT_EQ(gEvents, (std::vector<u32>{eEventTaskBox_OnComplete}));
    EXPECT_EQ(Talk(t), "");
}

TEST_F(TaskBoxTest, StagesMoveAtTheEndOfTalksAndOnEvents)
{
    // Description without a reminder: its talk moves the task to the end.
    ztaskbox& t = MakeTask({nullptr, "DESC", nullptr, "SUCC", nullptr, "END"});
    EXPECT_EQ(t.state, T::STATE_DESCRIPTION);
    EXPECT_EQ(Talk(t), "desc");
    EXPECT_EQ(t.state, T::STATE_END);
    EXPECT_EQ(Talk(t), "end"); // the end text repeats
    EXPECT_EQ(Talk(t), "end");
    // SetSuccess changes nothing in the end stage; Initiate only acts at the begin stage.
    zEntEvent(&t, eEventTaskBox_SetSuccess);
    zEntEvent(&t, eEventTaskBox_Initiate);
    EXPECT_EQ(t.state, T::STATE_END);

    ztaskbox& u = MakeTask({nullptr, "DESC", nullptr, "SUCC", nullptr, nullptr});
    zEntEvent(&u, eEventTaskBox_SetSuccess);
    EXPECT_EQ(u.state, T::STATE_SUCCESS);
    zEntEvent(&u, eEventTaskBox_SetFailure);
    EXPECT_EQ(u.state, T::STATE_SUCCESS);
    gEvents.clear();
    EXPECT_EQ(Talk(u), "succ");
    EXPECT_EQ(u.state, T::STATE_INVALID);
    EXPECT_FALSE(u.flag.enabled);
    std::vector<u32> completes;
    for (u32 e : gEvents)
    {
        if (e == eEventTaskBox_OnComplete)
        {
            completes.push_back(e);
        }
    }
    EXPECT_EQ(completes.size(), 1u);
}

TEST_F(TaskBoxTest, AGroupOfTextsIsSpokenInTurn)
{
    struct
    {
        xGroupAsset a;
        u32 items[3];
    } ga{};
    ga.a.base.id = 0x7301;
    ga.a.base.baseType = eBaseTypeGroup;
    ga.a.itemCount = 3;
    ga.items[0] = xStrHash("ONE");
    ga.items[1] = xStrHash("TWO");
    ga.items[2] = xStrHash("THREE");
    xGroup g{};
    xGroupInit(&g, &ga.a);
    g.baseType = eBaseTypeGroup;
    zSceneObjHashtableAdd(ga.a.base.id, &g);
    ztaskbox& t = MakeTask({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    taskAsset.a.stages[T::STATE_END] = ga.a.base.id;
    // The group's id names no asset, so the stage is set by hand.
    t.flag.enabled = 1;
    t.state = T::STATE_END;
    t.current = &t;
    std::vector<std::string> said;
    for (int i = 0; i < 4; i++)
    {
        said.push_back(Talk(t));
    }
    EXPECT_EQ(said, (std::vector<std::string>{"one", "two", "three", "one"}));
}

TEST_F(TaskBoxTest, ADisabledBoxIgnoresTalksUntilReset)
{
    ztaskbox& t = MakeTask({nullptr, "DESC", nullptr, nullptr, nullptr, nullptr}, 0);
    EXPECT_EQ(Talk(t), "");
    EXPECT_EQ(ztalkbox::get_active(), nullptr);
    taskAsset.a.enable = 1;
    zEntEvent(&t, eEventReset);
    EXPECT_EQ(t.state, T::STATE_DESCRIPTION);
    t.current = &t;
    EXPECT_EQ(Talk(t), "desc");
}

TEST_F(TaskBoxTest, TheStageRoundTripsThroughTheSaveAndUnknownValuesReadAsFinished)
{
    ztaskbox& t = MakeTask({nullptr, "DESC", nullptr, "SUCC", nullptr, "END"});
    zEntEvent(&t, eEventTaskBox_SetSuccess);
    xSerial out;
    t.write(out);
    t.reset();
    EXPECT_EQ(t.state, T::STATE_DESCRIPTION);
    t.read(out);
    EXPECT_EQ(t.state, T::STATE_SUCCESS);
    // A disabled box keeps a stored 255 (and any value naming no stage).
    for (u8 v : {(u8)255, (u8)77})
    {
        t.disable();
        xSerial s;
        s.Write(v);
        t.read(s);
        EXPECT_EQ(t.state, 255) << (int)v;
    }
    // Enabled, a stored 255 completes the task again.
    t.reset();
    gEvents.clear();
    xSerial s;
    s.Write((u8)255);
    t.read(s);
    EXPECT_EQ(t.state, T::STATE_INVALID);
    EXPECT_EQ(gEvents, (std::vector<u32>{eEventTaskBox_OnComplete}));
    EXPECT_TRUE(t.baseFlags & k_XBASE_SAVED);
}
} // namespace
