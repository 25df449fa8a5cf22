// Glyph text run by the whole engine, headless: one "Font" letter per character on its
// glyph's atlas rectangle, laid out along one line, and following its object through the
// game logic's attachments.

#include "glyph_text_support.h"

#include "core/engine.h"
#include "core/space.h"
#include "gameplay/game_logic.h"
#include "render/sprite.h"

using namespace Framework;
using namespace Framework::Testing;

namespace
{

// Where a letter of a character stands.
struct Placed
{
    // Both the key to the glyph table, through GlyphOf, and the reason for the place expected
    // beside it.
    char character;
    // The letter's transform position, not the pen: the glyph's own offset is already in it. The
    // tests compare it exactly.
    float x, y;
};

TEST_F(GlyphText, HelloSitsOnItsGlyphsAlongOneLine)
{
    // The fixture's constructor has already written the label archetypes and copied the font, so
    // they are on disk when the engine starts.
    engine.Start();
    GameObject* label = SpawnLabel("Label", SpaceLayer2, 0, 0);
    TextComponent* text = TextOf(label);
    ASSERT_NE(text, nullptr);
    // Initialize laid "Hello" out from the object's place before it moved; lay it out again
    // from the origin, with a zero-size letter after it where the pen ends.
    text->SetText(std::string("Hello") + '\x01');

    // The two l's show the advance alone, since their offsets are equal: 102 - 82 = 20. The
    // closing '\x01' stands at the bare pen, so its 182 is the width of the whole word.
    const Placed expected[] = {{'H', 0, 15},   {'e', 50, 0},  {'l', 82, 15},
                               {'l', 102, 15}, {'o', 137, 0}, {'\x01', 182, 0}};
    const std::vector<GameObject*> letters = Letters(*text);
    // Stops the test on a wrong count, as the loop below indexes expected by letter.
    ASSERT_EQ(letters.size(), std::size(expected));
    for (size_t i = 0; i < letters.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "letter " << i);
        // Letters gives null for an id the factory no longer finds, and everything below
        // dereferences the letter.
        ASSERT_NE(letters[i], nullptr);
        const Glyph& glyph = GlyphOf(expected[i].character);
        const Sprite* sprite = letters[i]->GetSprite();
        const SpriteAnimation& animation = sprite->animations[sprite->currentAnimation];
        EXPECT_EQ(letters[i]->name, "Font");
        // The label was spawned on SpaceLayer2, but a text that does not follow its object puts
        // its letters on the background space.
        EXPECT_EQ(letters[i]->space, SpaceBackground);
        EXPECT_EQ(letters[i]->GetTransform()->x, expected[i].x);
        EXPECT_EQ(letters[i]->GetTransform()->y, expected[i].y);
        EXPECT_EQ(animation.atlasPosition.x, glyph.atlasX);
        EXPECT_EQ(animation.atlasPosition.y, glyph.atlasY);
        EXPECT_EQ(animation.frameSize.x, glyph.width);
        EXPECT_EQ(animation.frameSize.y, glyph.height);
        EXPECT_EQ(sprite->spriteSize.x, glyph.width);
        EXPECT_EQ(sprite->spriteSize.y, glyph.height);
        // The three channels come from the TextColor of the Label archetype, 1.0 0.5 0.25, and
        // differ so that swapped channels would show.
        EXPECT_EQ(sprite->color.x, 1.0f);
        EXPECT_EQ(sprite->color.y, 0.5f);
        EXPECT_EQ(sprite->color.z, 0.25f);
        // One above the label's own sprite.
        EXPECT_EQ(sprite->ZOrder, 4);
        // The depth is held twice, in the sprite's ZOrder and in the transform's z, and both must
        // be the label's 3 plus 1.
        EXPECT_EQ(letters[i]->GetTransform()->z, 4);
    }
}

TEST_F(GlyphText, TextsLayOutLettersAndAdvanceThePen)
{
    engine.Start();
    // At scale 1 the b stands at 35 right after an a and at 70 with a space between, so the space
    // adds 35. At scale 2 the i's offset of -10, 15 becomes -20, 30.
    struct Case
    {
        const char* name;
        // The two-byte case splits its literal because a hex escape takes every hex digit after
        // it: written together, the b would join \xa9.
        std::string text;
        float scale;
        std::vector<Placed> letters;
    } cases[] = {
        {"empty", "", 1, {}},
        {"a space moves the pen 35 and is a letter of no size", "a b", 1, {{'a', 0, 0}, {' ', 35, 0}, {'b', 70, 13}}},
        {"the bytes of a two-byte character are left out",
         "a\xc3\xa9"
         "b",
         1,
         {{'a', 0, 0}, {'b', 35, 13}}},
        {"offsets and advances follow the scale", "io", 2, {{'i', -20, 30}, {'o', 50, 0}}},
        {"a character of no glyph stands at the pen and does not move it", "\tk", 1, {{'\t', 0, 0}, {'k', -1, 15}}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        GameObject* label = SpawnLabel("Label", SpaceLayer1, 0, 0);
        TextComponent* text = TextOf(label);
        // Set before SetText, which lays the letters out with the scale it finds.
        text->textScale = test.scale;
        text->SetText(test.text);
        const std::vector<GameObject*> letters = Letters(*text);
        ASSERT_EQ(letters.size(), test.letters.size());
        for (size_t i = 0; i < letters.size(); ++i)
        {
            const Glyph& glyph = GlyphOf(test.letters[i].character);
            EXPECT_EQ(letters[i]->GetTransform()->x, test.letters[i].x) << i;
            EXPECT_EQ(letters[i]->GetTransform()->y, test.letters[i].y) << i;
            EXPECT_EQ(letters[i]->GetSprite()->spriteSize.x, glyph.width * test.scale) << i;
            EXPECT_EQ(letters[i]->GetSprite()->spriteSize.y, glyph.height * test.scale) << i;
        }
        label->Destroy();
    }
}

TEST_F(GlyphText, SetTextReplacesTheLettersAndAnEmptyTextRemovesThem)
{
    engine.Start();
    GameObject* label = SpawnLabel("Label", SpaceLayer1, 0, 0);
    TextComponent* text = TextOf(label);
    // A copy, because SetText replaces the ids held in the layout.
    const std::vector<ObjectId> first = text->layout.letterIds;
    ASSERT_EQ(first.size(), 5u);

    text->SetText("Bye");
    EXPECT_EQ(text->layout.letterIds.size(), 3u);
    // The old letters can no longer be looked up right after SetText, with no frame in between.
    for (ObjectId id : first)
        EXPECT_EQ(FACTORY->GetObjectById(id), nullptr) << id;

    const std::vector<ObjectId> second = text->layout.letterIds;
    text->SetText("");
    EXPECT_TRUE(text->layout.letterIds.empty());
    // After a frame the ids must be gone from the factory's own map too, not just from
    // GetObjectById.
    engine.Frame();
    for (ObjectId id : second)
        EXPECT_EQ(FACTORY->objects.count(id), 0u) << id;
}

TEST_F(GlyphText, DestroyingTheTextObjectTakesItsLettersAlong)
{
    engine.Start();
    // A Follower, as its letters are the ones attached to their object in the game logic.
    GameObject* label = SpawnLabel("Follower", SpaceLayer1, 0, 0);
    // Copied while the component still exists; it goes with the label.
    const std::vector<ObjectId> letters = TextOf(label)->layout.letterIds;
    ASSERT_EQ(letters.size(), 5u);
    label->Destroy();
    // Both maps are read after two frames; nothing is claimed about the letters before that.
    engine.Frame(2);
    for (ObjectId id : letters)
    {
        EXPECT_EQ(FACTORY->objects.count(id), 0u) << id;
        EXPECT_EQ(GAME_LOGIC->attachments.count(id), 0u) << id;
    }
}

// Following letters keep their place on their object as it moves, also while the game is
// paused, and take its alpha; letters that do not follow stay where they were laid out.
TEST_F(GlyphText, FollowingLettersKeepToTheirObjectAndTakeItsAlpha)
{
    engine.Start();
    GameObject* follower = SpawnLabel("Follower", SpaceLayer2, 0, 0);
    GameObject* still = SpawnLabel("Label", SpaceLayer2, 0, 0);
    TextComponent* followerText = TextOf(follower);
    TextComponent* stillText = TextOf(still);

    // These pointers serve for both steps, which holds because neither text is set again and no
    // letter is destroyed.
    const std::vector<GameObject*> followers = Letters(*followerText);
    for (GameObject* letter : followers)
    {
        EXPECT_EQ(letter->space, SpaceLayer2);
        EXPECT_EQ(letter->GetSprite()->ZOrder, 4);
    }
    for (GameObject* letter : Letters(*stillText))
        EXPECT_EQ(letter->space, SpaceBackground);

    // Laid out from the text's start, 10 right and 5 down of the object.
    const Placed laidOut[] = {{'H', 10, 10}, {'e', 60, -5}, {'l', 92, 10}, {'l', 112, 10}, {'o', 147, -5}};
    struct Step
    {
        float x, y, alpha;
        bool paused;
    } steps[] = {{200, -40, 0.25f, false}, {-30, 70, 0.8f, true}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.x << ", " << step.y << (step.paused ? " paused" : ""));
        // Set before the frame, so the second step runs wholly paused.
        CORE->paused = step.paused;
        // Both objects get the same move and alpha, which makes the still label the control for
        // the follower.
        for (GameObject* object : {follower, still})
        {
            object->GetTransform()->x = step.x;
            object->GetTransform()->y = step.y;
            object->GetSprite()->color.w = step.alpha;
        }
        engine.Frame();
        for (size_t i = 0; i < followers.size(); ++i)
        {
            // The place is measured from the object each time, not added to the last one: the H
            // goes to 200 + 10 = 210, then to -30 + 10 = -20.
            EXPECT_EQ(followers[i]->GetTransform()->x, step.x + laidOut[i].x) << i;
            EXPECT_EQ(followers[i]->GetTransform()->y, step.y + laidOut[i].y) << i;
            EXPECT_EQ(followers[i]->GetSprite()->color.w, step.alpha) << i;
        }
        const std::vector<GameObject*> stills = Letters(*stillText);
        EXPECT_EQ(stills[0]->GetTransform()->x, 0.0f);
        EXPECT_EQ(stills[0]->GetTransform()->y, 15.0f);
        // The alpha of the archetype's TextColor, untouched by the label's fading.
        EXPECT_EQ(stills[0]->GetSprite()->color.w, 1.0f);
    }
}

// The second letter is destroyed directly while its label lives on; the first must go on
// following.
TEST_F(GlyphText, ALetterWhoseObjectIsGoneKeepsItsLastPlace)
{
    engine.Start();
    GameObject* follower = SpawnLabel("Follower", SpaceLayer1, 0, 0);
    TextComponent* text = TextOf(follower);
    text->SetText("ab");
    GameObject* first = Letters(*text)[0];
    // Taken now, since the id is needed after the letter itself is gone.
    const uint32_t secondId = text->layout.letterIds[1];
    FACTORY->GetObjectById(secondId)->Destroy();
    follower->GetTransform()->x = 40;
    engine.Frame();
    // The label's 40 plus the text offset of 10; the a has no offset of its own.
    EXPECT_EQ(first->GetTransform()->x, 50.0f);
    // The attachment of a letter destroyed by others stays, and is skipped.
    EXPECT_EQ(GAME_LOGIC->attachments.count(secondId), 1u);
}

TEST_F(GlyphText, WithoutTheFontArchetypeATextHasNoLetters)
{
    // The fixture has copied the font already, so its archetype is taken away before the engine
    // starts.
    std::filesystem::remove(engine.game.path / "Data/Archetypes/Font.txt");
    engine.Start();
    GameObject* label = SpawnLabel("Follower", SpaceLayer1, 0, 0);
    TextComponent* text = TextOf(label);
    // Spawning has already tried to lay out the archetype's own "Hello"; this tries once more on a
    // live component.
    text->SetText("Hello");
    EXPECT_TRUE(text->layout.letterIds.empty());
    // No expectation follows: the frame has only to run through with a following text that has no
    // letters.
    engine.Frame();
}

}  // namespace
