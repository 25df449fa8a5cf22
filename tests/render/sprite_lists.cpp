// The depth-ordered sprite lists: where an insertion lands, what a removal leaves.

#include "core/game_object.h"
#include "core/object_factory.h"
#include "render/graphics.h"
#include "render/sprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Framework;

namespace
{

class SpriteLists : public testing::Test
{
protected:
    // Sprites go before the objects their owner pointers name; the removal test clears them in the
    // same order.
    ~SpriteLists() override { sprites.clear(); }

    // A sprite of an object on Space 1, named by its depth and a letter in order of making.
    Sprite* Make(int z)
    {
        auto object = std::make_unique<GameObject>();
        object->space = 1;
        // The letter is the number of sprites held so far, so a third sprite at depth 5 is "5c".
        // Clearing the sprites starts again at a.
        object->name = std::to_string(z) + static_cast<char>('a' + sprites.size());
        auto sprite = std::make_unique<Sprite>();
        // A raw pointer is enough: moving the unique_ptr into the vector does not move the object
        // itself.
        sprite->owner = object.get();
        sprite->ZOrder = z;
        objects.push_back(std::move(object));
        sprites.push_back(std::move(sprite));
        return sprites.back().get();
    }

    Sprite* Insert(int z)
    {
        Sprite* sprite = Make(z);
        list().Insert(sprite);
        return sprite;
    }

    // The index matches the space Make gives its objects, which RemoveSprite needs to find the
    // same list.
    SpriteList& list() { return graphics.spriteLists[1]; }

    // The names from first to last; the walk back from last must give the same, reversed.
    std::vector<std::string> Order()
    {
        // Both directions are walked because a wrong prev link would not show in a forward walk.
        std::vector<std::string> forward, backward;
        for (Sprite* sprite = list().first; sprite; sprite = sprite->next)
            forward.push_back(sprite->owner->name);
        for (Sprite* sprite = list().last; sprite; sprite = sprite->prev)
            backward.insert(backward.begin(), sprite->owner->name);
        EXPECT_EQ(forward, backward);
        EXPECT_EQ(static_cast<size_t>(list().count), forward.size());
        return forward;
    }

    GameObjectFactory factory;
    Graphics graphics;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<std::unique_ptr<Sprite>> sprites;
};

using Names = std::vector<std::string>;

// The newest of equals comes first: 5c lands before 5b, and 5e later lands before both.
TEST_F(SpriteLists, EqualDepthGoesBeforeTheOlderSpritesOfThatDepth)
{
    for (int z : {3, 5, 5, 7})
        Insert(z);
    EXPECT_EQ(Order(), (Names{"3a", "5c", "5b", "7d"}));
    Insert(5);
    EXPECT_EQ(Order(), (Names{"3a", "5e", "5c", "5b", "7d"}));
}

TEST_F(SpriteLists, DeeperAndShallowerThanAllGoToTheEnds)
{
    Insert(4);
    // A lone sprite is both ends of the list.
    EXPECT_EQ(list().first, list().last);
    EXPECT_EQ(Order(), Names{"4a"});
    for (int z : {3, 5, 7})
        Insert(z);
    Insert(9);
    Insert(1);
    EXPECT_EQ(Order(), (Names{"1f", "3b", "4a", "5c", "7d", "9e"}));
    Insert(1);
    EXPECT_EQ(Order().front(), "1g");
}

TEST_F(SpriteLists, RemovalRelinksTheNeighboursAndMovesTheEnds)
{
    struct Case
    {
        const char* name;
        int removed;  // index among the four inserted at depths 1, 2, 3, 4
        Names left;
    } cases[] = {
        {"first", 0, {"2b", "3c", "4d"}},
        {"last", 3, {"1a", "2b", "3c"}},
        {"middle", 1, {"1a", "3c", "4d"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        sprites.clear();
        objects.clear();
        // The old list still points at the sprites just freed, so it is reset before the next case
        // inserts.
        list() = SpriteList();
        std::vector<Sprite*> inserted;
        for (int z : {1, 2, 3, 4})
            inserted.push_back(Insert(z));
        graphics.RemoveSprite(inserted[static_cast<size_t>(test.removed)]);
        EXPECT_EQ(Order(), test.left);
    }
}

TEST_F(SpriteLists, RemovingTheOnlySpriteEmptiesTheList)
{
    Sprite* only = Insert(2);
    graphics.RemoveSprite(only);
    EXPECT_EQ(list().first, nullptr);
    EXPECT_EQ(list().last, nullptr);
    EXPECT_EQ(list().count, 0);
    // The emptied list must take sprites again. The removed one is still held in sprites, so this
    // one is b.
    Insert(3);
    EXPECT_EQ(Order(), Names{"3b"});
}

// A sprite whose object never initialised it is in no list, nor is one removed already:
// removing it touches nothing.
TEST_F(SpriteLists, RemovingASpriteThatIsInNoListLeavesTheListAlone)
{
    Insert(1);
    Sprite* removed = Insert(2);
    Insert(3);
    // The second call meets a sprite already unlinked, and the neighbours 1a and 3c must stay
    // joined.
    graphics.RemoveSprite(removed);
    graphics.RemoveSprite(removed);
    EXPECT_EQ(Order(), (Names{"1a", "3c"}));
    // This sprite was made but never inserted, though its depth matches one in the list.
    graphics.RemoveSprite(Make(3));
    EXPECT_EQ(Order(), (Names{"1a", "3c"}));
    Sprite* outside = Make(0);
    // Make adds its object last, so back() is the owner of outside.
    objects.back()->space = 7;
    graphics.RemoveSprite(outside);
    EXPECT_EQ(Order(), (Names{"1a", "3c"}));
}

}  // namespace
