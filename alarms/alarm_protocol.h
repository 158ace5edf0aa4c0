#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "alarms/alarm_record.h"

// What the clock and its notices say to each other: four message codes on the bus, and
// the block that carries one alarm from the clock to the notice that shows it.
namespace alarms {

enum AlarmMsgCode : std::uint16_t {
    AM_MINUTE_TICK = 0,
    AM_DISPATCHER_DONE = 1,
    AM_BLOCK_TAKEN = 2,
    AM_NEW_ALARM = 3,
};

// The block has the alarm record's layout, with the repeat rule left 0 and the message ending
// in a NUL.
constexpr std::size_t kAlarmBlockSize = kRecordSize;
using AlarmBlockBytes = std::array<unsigned char, kAlarmBlockSize>;

AlarmBlockBytes FillAlarmBlock(const AlarmRecord& alarm);

// The alarm a block carries, or none when the block is not one: a wrong size, a text length
// over 999, or no NUL right after the text. The repeat rule comes back as 0.
std::optional<AlarmRecord> ReadAlarmBlock(const unsigned char* bytes, std::size_t size);

}  // namespace alarms
