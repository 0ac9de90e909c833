#include "game/model/river_save_store.h"

#include "engine/core/clock.h"
#include "engine/core/file_rename.h"
#include "engine/core/files.h"
#include "engine/core/math.h"
#include "engine/core/user_data.h"
#include "game/model/record_json.h"
#include "game/model/river_game_model.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <system_error>
#include <utility>

namespace {

using nlohmann::json;

constexpr double SUMMARY_UNKNOWN_ECOLOGY = 55.0;
// Far above any game's save (a late game writes some tens of kilobytes): a bigger file is not a save, and
// the read stops there instead of taking it into memory.
constexpr std::size_t MAX_SAVE_FILE_BYTES = std::size_t{16} << 20;
constexpr const char* FILE_TOO_LARGE_TEXT = "存档文件过大";
// 9999-12-31 23:59:59 UTC, the last moment the summary's date format can show.
constexpr std::int64_t LAST_SHOWN_MOMENT = 253402300799;

std::filesystem::path save_path_in(const std::filesystem::path& user_dir) {
    return user_dir / RiverSaveStore::SAVE_FILE_NAME;
}

std::filesystem::path environment_save_path() {
    engine::Result<std::filesystem::path> folder = engine::choose_user_dir(engine::UserDirSources::from_environment());
    // With no folder at all the path stays empty, and every save reports that it cannot create the file.
    return folder ? save_path_in(folder.value()) : std::filesystem::path();
}

// The number shown in "（错误 %d）": the system's own error number where there is one, else a fixed number
// per kind of failure, so a player's report still names the step that failed.
int error_number(const engine::Error& error) {
    if (error.os_error != 0) return error.os_error;
    switch (error.code) {
    case engine::ErrorCode::FileNotFound:
        return 1;
    case engine::ErrorCode::CannotOpen:
        return 2;
    case engine::ErrorCode::CannotRead:
        return 3;
    case engine::ErrorCode::CannotWrite:
        return 4;
    case engine::ErrorCode::CannotCreateFolder:
        return 5;
    case engine::ErrorCode::InvalidArgument:
        return 6;
    case engine::ErrorCode::ParseError:
        return 7;
    case engine::ErrorCode::Unsupported:
        return 8;
    case engine::ErrorCode::TooLarge:
        return 9;
    case engine::ErrorCode::NotAFile:
        return 10;
    }
    return 9;
}

// Anything short of a failed write (the temporary could not even be opened, no file name, no folder) is
// what the player knows as the save file that cannot be created.
bool failed_before_writing(const engine::Error& error) { return error.code != engine::ErrorCode::CannotWrite; }

enum class FileCheck { usable, not_a_json_object, wrong_version, no_model };

// The checks that loading and the summary share, in their order.
FileCheck check_save_file(const json& file) {
    if (!file.is_object()) return FileCheck::not_a_json_object;
    if (record_json::read_int(file, "version", 0) != RiverSaveStore::SAVE_VERSION) return FileCheck::wrong_version;
    const json* model = record_json::find(file, "model");
    if (model == nullptr || !model->is_object()) return FileCheck::no_model;
    return FileCheck::usable;
}

// The file's text as JSON, discarded when it is not. The parser takes a NUL byte for the end of the text,
// which JSON never holds outside escapes, so one would let whatever follows it pass unread.
json parse_save_text(const std::string& text) {
    if (text.find('\0') != std::string::npos) return json(json::value_t::discarded);
    return json::parse(text, nullptr, false);
}

std::string check_failure_text(FileCheck check) {
    switch (check) {
    case FileCheck::not_a_json_object:
        return "存档内容损坏";
    case FileCheck::wrong_version:
        return "存档版本不兼容";
    case FileCheck::no_model:
        return "存档缺少游戏数据";
    case FileCheck::usable:
        break;
    }
    return {};
}

// A kept copy's name carries a counter from the second one of the same second on; past this many the
// folder is full of them and the save stops rather than guess.
constexpr int MAX_KEPT_COPIES_PER_NAME = 100;

// "savegame.damaged-20261231-142233.json", and "savegame.damaged-20261231-142233-2.json" for the second.
std::filesystem::path damaged_copy_name(const std::filesystem::path& path, std::int64_t unix_seconds, int count) {
    const engine::UtcDateTime moment = engine::utc_from_unix_seconds(unix_seconds);
    std::string name = path.stem().string();
    name += fmt::format(".damaged-{:04d}{:02d}{:02d}-{:02d}{:02d}{:02d}", moment.year, moment.month, moment.day,
                        moment.hour, moment.minute, moment.second);
    if (count > 1) name += fmt::format("-{}", count);
    name += path.extension().string();
    return path.parent_path() / name;
}

// A dangling link counts as a taken name too: the rename would not replace it either.
bool name_taken(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

bool is_out_of_room(int os_error) { return os_error == ENOSPC || os_error == EDQUOT; }

std::string saved_at_text(std::int64_t saved_at_unix) {
    if (saved_at_unix <= 0 || saved_at_unix > LAST_SHOWN_MOMENT) return "未知时间";
    const engine::UtcDateTime moment = engine::utc_from_unix_seconds(saved_at_unix);
    return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}", moment.year, moment.month, moment.day, moment.hour,
                       moment.minute);
}

} // namespace

json save_file_record_to_json(const SaveFileRecord& record) {
    return {{"version", record.version},
            {"saved_at_unix", record.saved_at_unix},
            {"model", model_save_record_to_json(record.model)}};
}

RiverSaveStore::RiverSaveStore() : DEFAULT_PATH(environment_save_path()), writer_(engine::write_atomic) {}

RiverSaveStore::RiverSaveStore(const std::filesystem::path& user_dir, const engine::Clock* clock)
    : DEFAULT_PATH(save_path_in(user_dir)), clock_(clock), writer_(engine::write_atomic) {}

void RiverSaveStore::set_file_writer(FileWriter writer) {
    writer_ = writer ? std::move(writer) : FileWriter(engine::write_atomic);
}

std::int64_t RiverSaveStore::_now_unix_seconds() const {
    return clock_ != nullptr ? clock_->unix_seconds() : engine::SystemClock{}.unix_seconds();
}

void RiverSaveStore::_fail_save(std::string text, int os_error) {
    last_error_ = std::move(text);
    last_save_out_of_room_ = is_out_of_room(os_error);
}

bool RiverSaveStore::save_model(RiverGameModel& model, const std::filesystem::path& path) {
    last_error_.clear();
    last_save_out_of_room_ = false;
    SaveFileRecord record;
    record.version = SAVE_VERSION;
    record.saved_at_unix = _now_unix_seconds();
    record.model = model.to_dict();
    // Tab indents and sorted keys keep the file readable and stable between saves. A text that is not
    // valid UTF-8 is written with replacement characters rather than failing the whole save.
    const std::string text = save_file_record_to_json(record).dump(1, '\t', false, json::error_handler_t::replace);

    std::error_code ec;
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            _fail_save(fmt::format("无法创建存档文件（错误 {}）", ec.value()), ec.value());
            return false;
        }
    }
    if (!_keep_damaged_file_aside(path)) return false;
    const engine::Result<void> written = writer_(path, text);
    if (!written) {
        const int number = error_number(written.error());
        _fail_save(failed_before_writing(written.error()) ? fmt::format("无法创建存档文件（错误 {}）", number)
                                                          : fmt::format("写入存档失败（错误 {}）", number),
                   written.error().os_error);
        return false;
    }
    _remember_written(path);
    return true;
}

bool RiverSaveStore::_keep_damaged_file_aside(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    // Only a plain file can hold a save worth keeping. Nothing there is nothing to lose; a folder, a pipe, a
    // device or a link is left where it is, and the write refuses to replace it; a place that cannot even be
    // looked at is reported by the write itself.
    if (ec || status.type() != std::filesystem::file_type::regular) return true;
    // Our own last write, untouched since: no need to read it again before every autosave.
    if (_unchanged_since_written(path)) return true;
    if (read_summary(path).valid) return true;

    const std::int64_t moment = _file_moment(path);
    for (int count = 1; count <= MAX_KEPT_COPIES_PER_NAME; ++count) {
        const engine::Result<engine::RenameOutcome> moved =
                engine::rename_without_replacing(path, damaged_copy_name(path, moment, count));
        if (!moved) {
            _fail_save(fmt::format("无法保留损坏的存档（错误 {}）", error_number(moved.error())),
                       moved.error().os_error);
            return false;
        }
        if (moved.value() == engine::RenameOutcome::Moved) return true;
    }
    _fail_save(fmt::format("无法保留损坏的存档（错误 {}）", EEXIST), EEXIST);
    return false;
}

std::int64_t RiverSaveStore::_file_moment(const std::filesystem::path& path) const {
    std::error_code ec;
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, ec);
    if (ec) return _now_unix_seconds();
    const std::int64_t seconds = std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(written))
                                         .time_since_epoch()
                                         .count();
    // A name wants a date it can spell with four-digit years.
    return seconds >= 0 && seconds <= LAST_SHOWN_MOMENT ? seconds : _now_unix_seconds();
}

std::filesystem::path RiverSaveStore::damaged_copy_path(const std::filesystem::path& path) const {
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::regular) return {};
    const std::int64_t moment = _file_moment(path);
    for (int count = 1; count <= MAX_KEPT_COPIES_PER_NAME; ++count) {
        std::filesystem::path candidate = damaged_copy_name(path, moment, count);
        if (!name_taken(candidate)) return candidate;
    }
    return {};
}

bool RiverSaveStore::_unchanged_since_written(const std::filesystem::path& path) const {
    if (!last_written_ || last_written_->path != path) return false;
    std::error_code size_ec, time_ec;
    const std::uintmax_t size = std::filesystem::file_size(path, size_ec);
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(path, time_ec);
    return !size_ec && !time_ec && size == last_written_->size && time == last_written_->time;
}

void RiverSaveStore::_remember_written(const std::filesystem::path& path) {
    std::error_code size_ec, time_ec;
    WrittenFile file{path, std::filesystem::file_size(path, size_ec), std::filesystem::last_write_time(path, time_ec)};
    // A file that cannot be looked at is looked at properly before the next write.
    if (size_ec || time_ec) {
        last_written_.reset();
    } else {
        last_written_ = std::move(file);
    }
}

bool RiverSaveStore::load_model(RiverGameModel& model, const std::filesystem::path& path) {
    last_error_.clear();
    if (!engine::exists(path)) {
        last_error_ = "尚未创建存档";
        return false;
    }
    const engine::Result<std::string> text = engine::read_all(path, MAX_SAVE_FILE_BYTES);
    if (!text) {
        switch (text.error().code) {
        case engine::ErrorCode::FileNotFound:
            last_error_ = "尚未创建存档";
            break;
        case engine::ErrorCode::TooLarge:
            last_error_ = FILE_TOO_LARGE_TEXT;
            break;
        default:
            last_error_ = fmt::format("无法读取存档文件（错误 {}）", error_number(text.error()));
            break;
        }
        return false;
    }
    const json file = parse_save_text(text.value());
    const FileCheck check = check_save_file(file);
    if (check != FileCheck::usable) {
        last_error_ = check_failure_text(check);
        return false;
    }
    model.load_from_dict(*record_json::find(file, "model"));
    return true;
}

SaveSummaryRecord RiverSaveStore::read_summary(const std::filesystem::path& path) const {
    SaveSummaryRecord summary;
    summary.exists = engine::exists(path);
    if (!summary.exists) return summary;
    const engine::Result<std::string> text = engine::read_all(path, MAX_SAVE_FILE_BYTES);
    if (!text) {
        summary.error = text.error().code == engine::ErrorCode::TooLarge ? FILE_TOO_LARGE_TEXT : "无法读取存档文件";
        return summary;
    }
    const json file = parse_save_text(text.value());
    const FileCheck check = check_save_file(file);
    if (check != FileCheck::usable) {
        summary.error = check_failure_text(check);
        return summary;
    }
    const json& model = *record_json::find(file, "model");
    summary.valid = true;
    summary.saved_at_unix = record_json::read_int64(file, "saved_at_unix", 0);
    summary.saved_at_text = saved_at_text(summary.saved_at_unix);
    summary.coins = std::max<std::int64_t>(0, record_json::read_int64(model, "coins", 0));
    summary.inlet_level =
            engine::clamp(record_json::read_int(model, "inlet_level", 1), 1, RiverGameModel::MAX_INLET_LEVEL);
    summary.total_caught = std::max<std::int64_t>(0, record_json::read_int64(model, "total_caught", 0));
    summary.rare_caught = std::max<std::int64_t>(0, record_json::read_int64(model, "rare_caught", 0));
    summary.ecology_value =
            engine::clamp(record_json::read_real(model, "ecology_value", SUMMARY_UNKNOWN_ECOLOGY), 0.0, 100.0);
    summary.milestone_index = std::max(0, record_json::read_int(model, "milestone_index", 0));
    return summary;
}
