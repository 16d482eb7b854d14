// The session on the shared area, with this process playing the driver's part: slots,
// lock, message layout, the waits and what every failure leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "driver/area_driver.h"
#include "driver/driver_session.h"
#include "driver/exchange.h"
#include "driver/launched_driver.h"
#include "driver/message_bytes.h"
#include "driver/protocol.h"
#include "driver/test_files.h"
#include "support/fixture_files.h"

namespace orvela {
namespace {

using test::Act;
using test::AreaDriver;
using test::AreaOptions;
using test::MessageBytes;
using test::Response;
using test::SeenRequest;

// A record prepared for one test. Tests declare it after their AreaDriver, so it is destroyed
// first and closes while the area still exists. Several tests have closed it by then, so closing a
// closed record must change nothing.
struct Session {
  DriverSession s{};
  explicit Session(const std::string& commandLine = "") {
    ForgetOwedReply();  // each test's area is a driver of its own
    std::memset(&s, 0x5A, sizeof s);  // InitDriverSession must set what it owns
    // The text goes in between the fill and InitDriverSession: earlier the fill would overwrite
    // it, and InitDriverSession is expected to leave it alone.
    std::strcpy(s.commandLine, commandLine.c_str());
    InitDriverSession(&s);
  }
  ~Session() { CloseDriverSession(&s); }
};

// What a record must look like after a close or a failed open. The slot is not part of it; the
// test below pins it to -1 for a fresh record.
void ExpectClosed(const DriverSession& s) {
  EXPECT_EQ(1, s.closed);
  EXPECT_EQ(1, s.available);
  EXPECT_EQ(nullptr, s.view);
  EXPECT_EQ(nullptr, s.mapping);
}

TEST(DriverSession, InitLeavesARecordThatIsClosedAndAvailable) {
  Session session("keep me");
  ExpectClosed(session.s);
  EXPECT_EQ(-1, session.s.slot);
  EXPECT_STREQ("keep me", session.s.commandLine);
}

TEST(DriverSession, OpenClaimsTheFirstFreeClientSlotAndCloseGivesAllBack) {
  // Slots 8 up to firstFree are taken by other clients.
  for (int firstFree : {8, 9, 20, 31}) {
    AreaDriver driver;
    ASSERT_TRUE(driver.Ready());
    for (int i = 8; i < firstFree; ++i) driver.SetSlot(i, static_cast<uint8_t>(i));
    Session session;
    ASSERT_EQ(1, OpenDriverSession(&session.s, 0)) << firstFree;
    EXPECT_EQ(firstFree, session.s.slot);
    // A claimed slot holds its own number, and 0 means free.
    EXPECT_EQ(firstFree, driver.Slot(firstFree));
    // The lock word counts from -1 for free, so 0 means exactly one holder.
    EXPECT_EQ(0, driver.Lock()) << "held while open";
    EXPECT_EQ(0, session.s.closed);
    EXPECT_EQ(0, session.s.available);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(0, driver.Slot(i)) << "slots 0 to 7 are never claimed";

    CloseDriverSession(&session.s);
    ExpectClosed(session.s);
    EXPECT_EQ(0, driver.Slot(firstFree));
    EXPECT_EQ(-1, driver.Lock());
    if (firstFree > 8) {
      EXPECT_EQ(8, driver.Slot(8)) << "other clients' slots stay";
    }
  }
}

// A slot counts as taken whatever nonzero value stands in it, here 0x55. The open already has the
// lock when it finds no slot, so the failure must release it again and must not alter the foreign
// slots.
TEST(DriverSession, AllClientSlotsTakenFailsAndGivesTheLockBack) {
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  for (int i = 8; i < 32; ++i) driver.SetSlot(i, 0x55);
  Session session;
  EXPECT_EQ(0, OpenDriverSession(&session.s, 0));
  ExpectClosed(session.s);
  EXPECT_EQ(-1, driver.Lock());
  for (int i = 0; i < 8; ++i) EXPECT_EQ(0, driver.Slot(i));
  for (int i = 8; i < 32; ++i) EXPECT_EQ(0x55, driver.Slot(i));
}

TEST(DriverSession, ALockHeldThroughEveryAttemptFailsTheOpenAndStaysWithItsHolder) {
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  driver.SetLock(0);  // another client holds it
  Session session;
  EXPECT_EQ(0, OpenDriverSession(&session.s, 0));
  ExpectClosed(session.s);
  // An attempt raises the word from 0 to 1, sees that it was not free and lowers it again. Were
  // one left at 1, the holder's release would end at 0 instead of -1, and the lock would look held
  // for good.
  EXPECT_EQ(0, driver.Lock()) << "every failed increment undone";
  for (int i = 8; i < 32; ++i) EXPECT_EQ(0, driver.Slot(i));
}

TEST(DriverSession, ALockGivenBackDuringTheAttemptsIsTaken) {
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  driver.SetLock(0);
  // The attempts last half a second; the holder lets go well before.
  std::thread holder([&] {
    Sleep(50);
    // The lock is the first word of the area. The release must be atomic, because the open raises
    // and lowers the same word at this time; a plain store of -1 could fall between the two and
    // leave -2.
    InterlockedDecrement(reinterpret_cast<volatile LONG*>(driver.Bytes()));
  });
  Session session;
  // A failure here must not leave the test, as the thread has to be joined first: destroying a
  // joinable std::thread ends the whole process.
  EXPECT_EQ(1, OpenDriverSession(&session.s, 0));
  holder.join();
  EXPECT_EQ(0, driver.Lock());
  CloseDriverSession(&session.s);
  EXPECT_EQ(-1, driver.Lock());
}

// The bound is exact: one byte less than kMinAreaSize is refused and kMinAreaSize itself opens. A
// refused area is compared with a copy taken before, so even a lock raised and not lowered again
// would show.
TEST(DriverSession, AnAreaThatDoesNotReachTheLastRequestByteFailsLikeAMissingOne) {
  struct Case {
    uint32_t size;
    int opens;
  };
  for (Case c : {Case{512, 0}, Case{driver::kMinAreaSize - 1, 0}, Case{driver::kMinAreaSize, 1}}) {
    AreaOptions options;
    options.size = c.size;
    // Backed by a file, the area can have an odd size; one in the paging file is rounded up to a
    // whole page and would pass the check.
    options.fileBacked = true;
    AreaDriver driver(options);
    ASSERT_TRUE(driver.Ready()) << c.size;
    std::vector<uint8_t> before(driver.Bytes(), driver.Bytes() + c.size);
    Session session;
    EXPECT_EQ(c.opens, OpenDriverSession(&session.s, 0)) << c.size;
    if (!c.opens) {
      ExpectClosed(session.s);
      EXPECT_EQ(before, std::vector<uint8_t>(driver.Bytes(), driver.Bytes() + c.size))
          << "nothing written into a small area";
    }
  }
}

TEST(DriverSession, WithoutLaunchAMissingDriverFailsAtOnceAndStartsNothing) {
  test::TempFolder markDirectory{"orvela-nolaunch"};
  std::string marks = markDirectory / "marks.txt";
  SetEnvironmentVariableA("ORVELA_DECOY_MARK", marks.c_str());
  // First there is no trace of a driver, then its mutex without an area. Neither may lead to a
  // launch, as the second argument of the open is 0, although the command line names a program
  // that would run.
  for (bool mutex : {false, true}) {
    AreaOptions options;
    options.mutex = mutex;
    options.area = false;
    AreaDriver driver(options);
    Session session(test::ProgramDirectory() + "driver_decoy.exe /A2");
    EXPECT_EQ(0, OpenDriverSession(&session.s, 0));
    ExpectClosed(session.s);
  }
  // Had anything started, it would have written this file within a moment.
  EXPECT_FALSE(test::WaitForText(marks, "image=", 500));
}

// A program the system cannot start fails the open at once, whether the mutex was
// missing or stood without its area; the record is closed and can be opened again.
// Only a start with no driver at all before it is the start that was refused.
TEST(DriverSession, WithLaunchAProgramThatCannotBeStartedFailsTheOpen) {
  struct Case {
    const char* name;
    bool mutex;
    DriverLaunch launch;
  };
  for (Case c : {Case{"no driver", false, DriverLaunch::kRefused},
                 Case{"mutex without area", true, DriverLaunch::kNone}}) {
    AreaOptions options;
    options.mutex = c.mutex;
    options.area = false;
    AreaDriver driver(options);
    Session session(test::ProgramDirectory() + "no-such-driver.exe /A2 \"a.mdx\"");
    EXPECT_EQ(0, OpenDriverSession(&session.s, 1)) << c.name;
    ExpectClosed(session.s);
    EXPECT_EQ(c.launch, session.s.launch) << c.name;
    if (c.launch == DriverLaunch::kRefused) EXPECT_NE(0u, session.s.launchError) << c.name;
    EXPECT_FALSE(LaunchedDriverRunning()) << c.name;
  }
}

TEST(DriverSession, AnOpenOnARecordThatIsOpenFailsAndLeavesItOpen) {
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  Session session;
  ASSERT_EQ(1, OpenDriverSession(&session.s, 0));
  // The second open must be refused before it touches the area: a second claim would take slot 9
  // and raise the lock to 1, and the one close that follows could not undo both.
  EXPECT_EQ(0, OpenDriverSession(&session.s, 0));
  EXPECT_EQ(0, session.s.closed);
  EXPECT_EQ(8, session.s.slot);
  EXPECT_EQ(8, driver.Slot(8));
  EXPECT_EQ(0, driver.Slot(9));
  EXPECT_EQ(0, driver.Lock());
}

TEST(DriverMessage, ItemsFollowEachOtherUnaligned) {
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  Session session;
  ASSERT_EQ(1, OpenDriverSession(&session.s, 0));
  // WaitIdle puts the cursor at the start of the message, so a request is written only after it.
  ASSERT_EQ(1, WaitIdle(&session.s, 0));
  PutValue(&session.s, 3);
  PutString(&session.s, "abc");
  PutValue(&session.s, -2);
  PutString(&session.s, "");
  PutValue(&session.s, 0x01020304);
  // 4 for the value, 4 for "abc" with its 0, 4 for the next value, 1 for the empty string and 4
  // for the last value make 17. The last one therefore starts at offset 13, with no padding before
  // it.
  EXPECT_EQ(17u, session.s.cursor);
  auto expected = MessageBytes().Value(3).Text("abc").Value(-2).Text("").Value(0x01020304).Bytes();
  const uint8_t* message = driver.Bytes() + driver::kMessageOffset;
  EXPECT_EQ(expected, std::vector<uint8_t>(message, message + expected.size()));

  // Reading and writing share one cursor, so it is set back by hand to read what was just written.
  session.s.cursor = 0;
  int32_t value = 0;
  ASSERT_EQ(1, GetValue(&session.s, &value));
  EXPECT_EQ(3, value);
  ASSERT_EQ(1, GetValue(&session.s, &value));
  // The bytes 61 62 63 00 are read with the lowest first.
  EXPECT_EQ(0x00636261, value) << "\"abc\" and its 0 read as one value";
  EXPECT_EQ(8u, session.s.cursor);
}

TEST(DriverMessage, AClosedRecordNeitherWritesNorReads) {
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  Session session;
  // Gives the cursor a known value, so that the check below can tell whether a put moved it.
  session.s.cursor = 0;
  PutValue(&session.s, 7);
  PutString(&session.s, "xyz");
  EXPECT_EQ(0u, session.s.cursor);
  int32_t out = 1234;
  EXPECT_EQ(0, GetValue(&session.s, &out));
  EXPECT_EQ(1234, out);
  for (uint32_t i = driver::kMessageOffset; i < driver.Size(); ++i) ASSERT_EQ(0, driver.Bytes()[i]);
}

// An item goes in whole or not at all. A value needs 4 bytes and finds 3, then a string needs 5
// and finds 4; both leave the cursor where it was and set messageFull. Reads keep to the same
// bound and leave the output untouched.
TEST(DriverMessage, NothingIsWrittenOrReadPastTheMappedArea) {
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  Session session;
  ASSERT_EQ(1, OpenDriverSession(&session.s, 0));
  ASSERT_EQ(1, WaitIdle(&session.s, 0));
  const uint32_t capacity = driver::kMaxRequestBytes;
  session.s.cursor = capacity - 3;
  PutValue(&session.s, -1);
  EXPECT_EQ(capacity - 3, session.s.cursor);
  EXPECT_EQ(1, session.s.messageFull);
  int32_t out = 99;
  EXPECT_EQ(0, GetValue(&session.s, &out));
  EXPECT_EQ(99, out);

  ASSERT_EQ(1, WaitIdle(&session.s, 0));
  // A new wait for the idle area starts a new message, so the mark of the overfull one must be
  // gone or the next request would be held back.
  EXPECT_EQ(0, session.s.messageFull);
  session.s.cursor = capacity - 4;
  PutString(&session.s, "abcd");  // five bytes with its 0 into four
  EXPECT_EQ(capacity - 4, session.s.cursor);
  EXPECT_EQ(1, session.s.messageFull);
  for (uint32_t i = driver::kMessageOffset; i < driver.Size(); ++i) ASSERT_EQ(0, driver.Bytes()[i]);
}

TEST(DriverWaits, WaitIdleGivesUpOnABusyRequestWordAndLeavesIt) {
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  Session session;
  ASSERT_EQ(1, OpenDriverSession(&session.s, 0));
  // A positive request word is the number of the slot whose request is pending, here a client in
  // slot 9. Giving up must not erase that client's request.
  driver.SetRequest(9);
  EXPECT_EQ(0, WaitIdle(&session.s, 0));
  EXPECT_EQ(9, driver.Request());
}

TEST(DriverWaits, ValuesAlreadyStandingAreTakenAndResetTheCursor) {
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  Session session;
  ASSERT_EQ(1, OpenDriverSession(&session.s, 0));
  session.s.cursor = 40;
  EXPECT_EQ(1, WaitIdle(&session.s, 0));
  EXPECT_EQ(0u, session.s.cursor);
  driver.SetRequest(-8);
  session.s.cursor = 40;
  EXPECT_EQ(ReplyWait::kAnswered, WaitReply(&session.s, -8, kReplyPauseLimit));
  EXPECT_EQ(0u, session.s.cursor);
  CloseDriverSession(&session.s);
  EXPECT_EQ(0, WaitIdle(&session.s, 0)) << "a closed record does not wait";
  EXPECT_EQ(ReplyWait::kGone, WaitReply(&session.s, -8, kReplyPauseLimit));
}

TEST(DriverExchange, OneRequestHeldUnderTheLockInItsSlotAndAnsweredInPlace) {
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  driver.Serve([](const SeenRequest&) { return test::Reply({1, 8, 0, 1}); });
  Session session;
  DriverReply reply;
  // ExchangeRequest does the whole round itself: it opens, waits for idle, writes, hands over,
  // waits for the reply and closes. The record passed in is closed before and after.
  EXPECT_EQ(1, ExchangeRequest(&session.s, 0, StateQuery(), &reply));
  ASSERT_EQ(1u, driver.Seen().size());
  // A copy of the area as the driver found it when the request came. It shows the lock and the
  // slot during the exchange, which are released by the time the test can look.
  SeenRequest seen = driver.Seen()[0];
  EXPECT_EQ(8, seen.slot);
  EXPECT_EQ(0, seen.lock);
  EXPECT_EQ(8, seen.slots[8]);
  auto expected = MessageBytes().Value(1).Value(-1).Value(0).Bytes();
  EXPECT_EQ(expected, test::Head(seen.message, expected.size()));
  EXPECT_EQ(1, reply.came);
  EXPECT_EQ(1, reply.echo);
  EXPECT_EQ(8, reply.byteCount);
  ASSERT_EQ(2, reply.payloadCount);
  EXPECT_EQ(0, reply.payload[0]);
  EXPECT_EQ(1, reply.payload[1]);
  EXPECT_EQ(0, driver.Request());
  EXPECT_EQ(-1, driver.Lock());
  EXPECT_EQ(0, driver.Slot(8));
  ExpectClosed(session.s);
}

// The count of payload values is the byte count divided by four, rounded down: 7 gives 1 and 3
// gives 0. A negative count gives 0, and 400 is cut to the two values a reply holds. The values
// sent never change, so the count alone decides.
TEST(DriverExchange, ThePayloadIsReadOnlyAsFarAsTheByteCountCovers) {
  struct Case {
    int32_t byteCount;
    int payloadCount;
  };
  for (Case c : {Case{8, 2}, Case{7, 1}, Case{4, 1}, Case{3, 0}, Case{0, 0}, Case{-8, 0},
                 Case{400, 2}}) {
    AreaDriver driver;
    ASSERT_TRUE(driver.Ready());
    driver.Serve([&](const SeenRequest&) { return test::Reply({1, c.byteCount, 5, 6}); });
    Session session;
    DriverReply reply;
    ASSERT_EQ(1, ExchangeRequest(&session.s, 0, StateQuery(), &reply));
    EXPECT_EQ(1, reply.came);
    EXPECT_EQ(c.payloadCount, reply.payloadCount) << c.byteCount;
  }
}

TEST(DriverExchange, ARequestThatDoesNotFitTheAreaIsNotHandedOver) {
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  driver.Serve([](const SeenRequest&) { return test::Reply({5, 0}); });
  // The text alone is as long as the largest request, so with the command in front and its 0
  // behind it cannot fit. Handing over the part that did fit would give the driver a message
  // without its end.
  std::string longText(driver::kMaxRequestBytes, 'x');
  Session session;
  EXPECT_EQ(0, ExchangeRequest(&session.s, 0, ExitRequest(longText.c_str()), nullptr));
  EXPECT_FALSE(driver.WaitForRequests(1, 100));
  EXPECT_EQ(0, driver.Request());
  EXPECT_EQ(-1, driver.Lock());
  EXPECT_EQ(0, driver.Slot(8));
}

TEST(DriverExchange, ABusyRequestWordSendsNothingAndIsLeftAsFound) {
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  driver.SetRequest(-12);  // a reply another client has not yet taken
  Session session;
  DriverReply reply;
  EXPECT_EQ(0, ExchangeRequest(&session.s, 0, StateQuery(), &reply));
  // The reply record is not initialized here, so the exchange has to clear it even when nothing
  // was sent.
  EXPECT_EQ(0, reply.came);
  EXPECT_EQ(-12, driver.Request());
  EXPECT_EQ(-1, driver.Lock());
  EXPECT_EQ(0, driver.Slot(8));
  // The state question begins with the byte 1, so a 0 here shows that nothing was written over the
  // message while another client's reply stood.
  EXPECT_EQ(0, driver.Bytes()[driver::kMessageOffset]);
}

// A driver that answered after its client had given up leaves its reply standing; the
// next client, claiming that free slot again, takes it away and is answered itself.
TEST(DriverExchange, ALateReplyToTheFreedSlotDoesNotBlockTheNextExchange) {
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  // The session claims the first client slot, so this reply is addressed to its own slot and may
  // be removed. The -12 of the test before belongs to another slot and had to stay.
  driver.SetRequest(-driver::kFirstClientSlot);
  driver.Serve([](const SeenRequest&) { return test::Reply({1, 8, 0, 1}); });
  Session session;
  DriverReply reply;
  EXPECT_EQ(1, ExchangeRequest(&session.s, 0, StateQuery(), &reply));
  EXPECT_EQ(1, reply.came);
  EXPECT_EQ(1, reply.payload[1]);
  ASSERT_EQ(1u, driver.Seen().size());
  EXPECT_EQ(driver::kFirstClientSlot, driver.Seen()[0].slot);
  EXPECT_EQ(0, driver.Request());
  EXPECT_EQ(-1, driver.Lock());
}

// A driver that answers after its client gave up still writes its answer, over what
// stands in message then. The next exchange waits for that owed answer and takes it
// away before it writes its own request; an owed answer that does not come within the
// bound either is given up, and the request goes out.
TEST(DriverExchange, AnOwedReplyIsTakenAwayBeforeTheNextRequestOrGivenUp) {
  for (bool answeredLate : {true, false}) {
    SCOPED_TRACE(answeredLate ? "answered late" : "never answered");
    AreaDriver driver;
    ASSERT_TRUE(driver.Ready());
    int asked = 0;  // the driver's thread only
    driver.Serve([&](const SeenRequest&) {
      return ++asked == 1 ? Response{Act::Ignore, {}} : test::Reply({1, 8, 0, 1});
    });
    Session session;
    DriverRequest soon = StateQuery();
    // Shortens the wait for the reply, so the first exchange gives up soon.
    soon.replyPauses = 5;
    DriverReply reply;
    // The exchange reports success because the request was handed over; whether an answer came is
    // told by reply.came alone.
    EXPECT_TRUE(ExchangeRequest(&session.s, false, soon, &reply));
    EXPECT_FALSE(reply.came);
    EXPECT_TRUE(session.s.driverSilent);
    EXPECT_EQ(0, driver.Request());

    std::thread late([&] {
      if (!answeredLate) return;
      // Long enough for the next exchange to have begun waiting for the owed answer.
      Sleep(100);
      const int32_t answer[] = {4, 8, 0, 777};  // a position: not what comes next
      // The message is filled before the request word is set, because the word tells the client
      // that the reply is complete.
      std::memcpy(driver.Bytes() + driver::kMessageOffset, answer, sizeof answer);
      driver.SetRequest(-driver::kFirstClientSlot);
    });
    DriverRequest next = StateQuery();
    next.replyPauses = 30;
    EXPECT_TRUE(ExchangeRequest(&session.s, false, next, &reply));
    late.join();
    EXPECT_TRUE(reply.came);
    EXPECT_EQ(1, reply.echo) << "its own answer";
    EXPECT_EQ(1, reply.payload[1]);
    EXPECT_FALSE(session.s.driverSilent);
    ASSERT_EQ(2u, driver.Seen().size());
    auto asks = MessageBytes().Value(1).Value(-1).Value(0).Bytes();
    // The driver must see the new question whole. Had it been written before the late answer came,
    // that answer would have replaced its bytes.
    EXPECT_EQ(asks, test::Head(driver.Seen()[1].message, asks.size()));
    EXPECT_EQ(0, driver.Request());
    EXPECT_EQ(-1, driver.Lock());
  }
}

// Once the session's stop word is set, the waits end early instead of running to
// their bounds: for the lock, for the idle request word, and for a reply (which gets a
// few pauses first, so that a driver answering at once is not withdrawn from).
TEST(DriverWaits, AStopPostedEndsEachWaitEarly) {
  volatile long stop = 1;
  {
    AreaDriver driver;
    ASSERT_TRUE(driver.Ready());
    driver.SetLock(0);  // held by another client for good
    Session session;
    session.s.stopWord = &stop;
    EXPECT_EQ(0, OpenDriverSession(&session.s, 0)) << "the lock is not tried 50 times";
    EXPECT_EQ(0, driver.Lock());
  }
  {
    AreaDriver driver;
    ASSERT_TRUE(driver.Ready());
    Session session;
    ASSERT_EQ(1, OpenDriverSession(&session.s, 0));
    driver.SetRequest(12);  // another client's request, never answered
    session.s.stopWord = &stop;
    EXPECT_EQ(0, WaitIdle(&session.s, 0));
    EXPECT_EQ(ReplyWait::kStopped, WaitReply(&session.s, -8, kReplyPauseLimit));
    driver.SetRequest(-8);
    EXPECT_EQ(ReplyWait::kAnswered, WaitReply(&session.s, -8, kReplyPauseLimit))
        << "a reply standing is taken, stop or not";
    driver.SetRequest(0);
  }
  {
    // A driver that answers a moment after the request came is still waited for.
    AreaDriver driver;
    ASSERT_TRUE(driver.Ready());
    driver.Serve([](const SeenRequest&) { return test::Reply({1, 8, 0, 1}); });
    Session session;
    session.s.stopWord = &stop;
    DriverReply reply;
    EXPECT_TRUE(ExchangeRequest(&session.s, false, StateQuery(), &reply));
    EXPECT_TRUE(reply.came);
    EXPECT_FALSE(DriverOwesReply());
  }
}

// A reply whose wait a stop cut short is still due: until it has come, nothing else is
// written into the area (the busy driver would not read it, and its answer would be
// taken for that request's). Once it comes, it is taken away and the next request goes.
TEST(DriverExchange, AReplyCutShortByAStopHoldsTheAreaUntilItComes) {
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  int asked = 0;  // the driver's thread only
  driver.Serve([&](const SeenRequest&) {
    return ++asked == 1 ? Response{Act::Ignore, {}} : test::Reply({1, 8, 0, 1});
  });
  Session session;
  Session other;  // made first: a Session starts from a link that owes nothing
  volatile long stop = 1;
  session.s.stopWord = &stop;
  DriverReply reply;
  EXPECT_TRUE(ExchangeRequest(&session.s, false, CommandLineRequest("x \"song.mdx\""), &reply));
  EXPECT_FALSE(reply.came);
  EXPECT_TRUE(DriverOwesReply());
  EXPECT_TRUE(OwedReplyIsFor(&session.s));
  EXPECT_EQ(0, driver.Request()) << "withdrawn";

  stop = 0;
  DriverRequest next = StateQuery();
  next.replyPauses = 5;
  EXPECT_FALSE(ExchangeRequest(&session.s, false, next, &reply));
  EXPECT_EQ(DriverSession::Exchange::kBusy, session.s.lastExchange);
  EXPECT_EQ(1u, driver.Seen().size()) << "nothing written over the owed reply";

  EXPECT_TRUE(AdoptOwedReply(&other.s));
  EXPECT_FALSE(OwedReplyIsFor(&session.s));
  EXPECT_TRUE(OwedReplyIsFor(&other.s));

  // The busy driver answers at last, over whatever stands in the area.
  const int32_t answer[] = {3, 4, -1};
  std::memcpy(driver.Bytes() + driver::kMessageOffset, answer, sizeof answer);
  driver.SetRequest(-driver::kFirstClientSlot);
  next.replyPauses = 50;
  EXPECT_TRUE(ExchangeRequest(&session.s, false, next, &reply));
  EXPECT_TRUE(reply.came);
  EXPECT_EQ(1, reply.echo) << "its own answer, not the late one";
  EXPECT_FALSE(DriverOwesReply());
  EXPECT_EQ(2u, driver.Seen().size());
  EXPECT_EQ(0, driver.Request());
  EXPECT_EQ(-1, driver.Lock());
}

TEST(DriverExchange, FaultsDuringTheWaitEndItAndLeaveTheAreaAsItMustBe) {
  struct Case {
    const char* name;
    Act act;
  };
  // Ignore is the driver that runs on and never answers: the bounded wait ends it.
  for (Case c : {Case{"reset", Act::Reset}, Case{"driver gone", Act::Vanish},
                 Case{"no reply", Act::Ignore}}) {
    AreaDriver driver;
    ASSERT_TRUE(driver.Ready());
    driver.SetSlot(9, 9);  // another client's slot, which a reset clears
    // Changes with each reset, which is how a client can tell a fresh area from the one it opened.
    const uint32_t generation = driver.Generation();
    driver.Serve([&](const SeenRequest&) { return Response{c.act, {}}; });
    Session session;
    DriverReply reply;
    // The request did go out, so the result is 1 in each case, while reply.came stays 0. The
    // request word must be taken back, or the next client would find the area busy.
    EXPECT_EQ(1, ExchangeRequest(&session.s, 0, StateQuery(), &reply)) << c.name;
    EXPECT_EQ(0, reply.came) << c.name;
    EXPECT_EQ(0, driver.Request()) << c.name;
    EXPECT_EQ(-1, driver.Lock()) << c.name;
    EXPECT_EQ(0, driver.Slot(8)) << c.name;
    if (c.act == Act::Reset) {
      EXPECT_NE(generation, driver.Generation());
      EXPECT_EQ(0, driver.Slot(9)) << "the module does not touch a reset area";
    } else {
      EXPECT_EQ(9, driver.Slot(9)) << c.name;
    }
    ExpectClosed(session.s);
  }
}

TEST(DriverExchange, AResetWhileTheLockIsHeldLeavesTheDriversLockAlone) {
  // The driver resets and at once a new client takes the lock: closing must not
  // release what is now that client's.
  AreaDriver driver;
  ASSERT_TRUE(driver.Ready());
  const uint32_t generation = driver.Generation();
  driver.Serve([](const SeenRequest&) { return Response{Act::Reset, {}}; });
  Session session;
  ASSERT_EQ(1, OpenDriverSession(&session.s, 0));
  ASSERT_EQ(1, WaitIdle(&session.s, 0));
  PutValue(&session.s, driver::kStateCommand);
  PutValue(&session.s, -1);
  PutValue(&session.s, 0);
  driver.SetRequest(session.s.slot);
  for (int waited = 0; driver.Generation() == generation; waited += 5) {
    ASSERT_LT(waited, 5000) << "the driver never reset";
    Sleep(5);
  }
  InterlockedIncrement(reinterpret_cast<volatile LONG*>(driver.Bytes()));  // the new client
  driver.SetSlot(8, 8);
  EXPECT_EQ(ReplyWait::kGone, WaitReply(&session.s, -session.s.slot, kReplyPauseLimit));
  CloseDriverSession(&session.s);
  EXPECT_EQ(0, driver.Lock());
  EXPECT_EQ(8, driver.Slot(8));
  ExpectClosed(session.s);
}

}  // namespace
}  // namespace orvela
