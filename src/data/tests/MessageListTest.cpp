/*
 * Checks ID lookups and the choice of wording in the message table. The records are loaded once
 * per process, so a language switch changes the text returned by a record already in hand, while a
 * switch of tables needs a restart.
 */
#include "data/MessageList.h"

#include <gtest/gtest.h>

#include "DataTestSupport.h"

namespace {

class MessageListTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        startProcess(E2D_FIXTURES "/lookups");
    }
};

TEST_F(MessageListTest, TextFollowsTheLanguageAtEachCall) {
    Message* m = MessageList::getInstance()->getMessageByID(5);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getMessageText(), "No video");
    e2d::App::setCurrentLanguage(1);
    EXPECT_EQ(m->getMessageText(), "没有视频");
    EXPECT_EQ(MessageList::getInstance()->getMessageByID(5), m);
    e2d::App::setCurrentLanguage(2);  // any language but Chinese reads English
    EXPECT_EQ(m->getMessageText(), "No video");
}

TEST_F(MessageListTest, Lookups) {
    MessageList* list = MessageList::getInstance();
    // Two rows have ID 5, and the earlier one in the file answers.
    EXPECT_EQ(list->getMessageByID(5)->getName_EN(), "No video");  // the first of two
    ASSERT_NE(list->getMessageByID(0), nullptr);                   // a message without ID reads as 0
    EXPECT_EQ(list->getMessageByID(0)->getName_EN(), "no id");
    EXPECT_EQ(list->getMessageByID(99), nullptr);
    e2d::App::setCurrentLanguage(1);
    EXPECT_EQ(list->getMessageByID(8)->getMessageText(), "");  // no Chinese text: no fallback
}

TEST_F(MessageListTest, ATableThatIsNotAnArrayHasNoMessages) {
    // The set-up has already started on the other fixtures; restarting ends that process, so the
    // next getInstance() reads the table under the new root.
    restart(E2D_FIXTURES "/broken");
    EXPECT_EQ(MessageList::getInstance()->getMessageByID(0), nullptr);
    restart(E2D_FIXTURES "/kinds");  // no message table at all
    EXPECT_EQ(MessageList::getInstance()->getMessageByID(0), nullptr);
}

}  // namespace
