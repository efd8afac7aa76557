// Every text a kept file stores against the limit its reader enforces: the longest text the file keeps is
// written and read back as it is; one byte more is never written as it is (the writer cuts it, so the
// file still reads back whole); and a file that holds one anyway loses only that record where the file is
// made of records, and is refused where it is one record.
#include <algorithm>
#include <optional>

#include "app/game_state_records.h"
#include "app/system_files_format.h"
#include "files_fixture.h"
#include "heroine/costume_database_format.h"

namespace Tavimora::Testing {
namespace {

// A text in one field of one file: `make` writes a file holding `text` there (and one other record
// where the file has several), `back` reads such a file and answers the field's text; nullopt when the
// reader refuses the file, an empty text when the field's record was passed over.
struct BoundedText {
    const char* field;
    const RecordLimit& limit;
    std::function<Bytes(const std::string&)> make;
    std::function<std::optional<std::string>(const Bytes&, std::string& why)> back;
    // The file is made of records, of which the reader passes over the one too long and keeps the rest.
    bool recordDropped;
};

template <typename Out, typename Read, typename Pick>
std::optional<std::string> ReadBack(const Bytes& bytes, std::string& why, Read read, Pick pick) {
    Out out{};
    if (!read(bytes, out, why)) return std::nullopt;
    return pick(out);
}

// Configuration and slot records with `text` in one field, the rest as a played game leaves it.
ConfigDatRecord Config(std::string ConfigDatRecord::*field, const std::string& text) {
    ConfigDatRecord r;
    r.firstName = "太郎";
    r.imageFolder = "D:\\写真\\";
    r.*field = text;
    return r;
}

SaveDatRecord Slot(const std::function<std::string&(SaveDatRecord&)>& field, const std::string& text) {
    SaveDatRecord r;
    r.backlog = {{0, "今日は", "v_001"}};
    r.scriptName = "ep01.nut";
    r.values = {{1, "g_place", 0, "park"}};
    r.episodePicture = "ep01.png";
    field(r) = text;
    return r;
}

std::optional<std::string> SlotBack(const Bytes& bytes, std::string& why,
                                    const std::function<std::string&(SaveDatRecord&)>& field) {
    return ReadBack<SaveDatRecord>(bytes, why, ReadSaveDat, [&](SaveDatRecord& r) {
        return r.backlog.size() == 1 && r.values.size() == 1 ? field(r) : std::string("?");
    });
}

CostumeDatRecord Costume(std::string CostumeDatRecord::*field, const std::string& text) {
    CostumeDatRecord r{"12トップス", "0010_シャツ", 1, 1, "tops_shirt_a", 1, 0, "media/3d/shirt_red", 1, 1};
    r.*field = text;
    return r;
}

const CostumeDatRecord kOtherCostume{"31ヘア", "0020_ロング", 1, 0, "hair_long_a", 1, 1, "media/3d/long_black", 1, 0};

std::optional<std::string> CostumeBack(const Bytes& bytes, std::string& why, std::string CostumeDatRecord::*field) {
    return ReadBack<std::vector<CostumeDatRecord>>(bytes, why, ReadCostumeDat, [&](std::vector<CostumeDatRecord>& r) {
        // The other record is always there; the one under test is first when it was kept.
        if (r.empty() || r.back() != kOtherCostume) return std::string("?");
        return r.size() == 2 ? r.front().*field : std::string();
    });
}

MyCoordinateTable Outfit(const std::string& model, const std::string& texture, const std::string& skin) {
    CoordinateSet set;
    set.parts[4] = {0, "", model, texture};
    set.skinTexture = skin;
    return {{1, set}, {3, CoordinateSet{{{1, {0, "", "hair.mdl", "black"}}}, "skin"}}};
}

std::optional<std::string> OutfitBack(const Bytes& bytes, std::string& why,
                                      const std::function<std::string(const CoordinateSet&)>& field) {
    return ReadBack<MyCoordinateTable>(bytes, why, ReadMyCoordinateDat, [&](MyCoordinateTable& t) {
        if (!t.count(3)) return std::string("?");
        return t.count(1) ? field(t.at(1)) : std::string();
    });
}

SaveIndex Index(std::string SaveIndexRecord::*field, const std::string& text) {
    SaveIndexRecord r{1, "ep01.png", "海へ.png", "ep01_pos.png", 1, 2026, 12, 14, 9, 30, 5};
    r.*field = text;
    return {{1, r}, {2, SaveIndexRecord{2, "ep02.png", "", "", 2, 2026, 12, 15, 1, 2, 3}}};
}

std::optional<std::string> IndexBack(const Bytes& bytes, std::string& why, std::string SaveIndexRecord::*field) {
    std::int32_t last = 0;
    SaveIndex index;
    if (!ReadSaveIndexDat(bytes, last, index, why)) return std::nullopt;
    if (last != 2 || !index.count(2)) return std::string("?");
    return index.count(1) ? index.at(1).*field : std::string();
}

// The one key of a keyed file that is not "other".
template <typename Table>
std::string KeyBesidesOther(const Table& table) {
    if (!table.count("other")) return "?";
    for (const auto& entry : table) {
        if (entry.first != "other") return entry.first;
    }
    return "";
}

const std::vector<BoundedText>& BoundedTexts() {
    static const std::vector<BoundedText> texts = [] {
        std::vector<BoundedText> rows;
        for (auto field : {&ConfigDatRecord::firstName, &ConfigDatRecord::lastName, &ConfigDatRecord::imageFolder}) {
            rows.push_back({"config name or folder", kConfigDatLimit,
                            [field](const std::string& s) { return WriteConfigDat(Config(field, s)); },
                            [field](const Bytes& b, std::string& why) {
                                return ReadBack<ConfigDatRecord>(b, why, ReadConfigDat,
                                                                 [&](ConfigDatRecord& r) { return r.*field; });
                            },
                            false});
        }
        rows.push_back({"read key", kReadDatLimit,
                        [](const std::string& s) { return WriteReadDat({{s, {1, 2}}, {"other", {3}}}); },
                        [](const Bytes& b, std::string& why) {
                            return ReadBack<ReadTable>(b, why, ReadReadDat, KeyBesidesOther<ReadTable>);
                        },
                        true});
        const std::function<std::string(const CoordinateSet&)> model = [](const CoordinateSet& c) {
            return c.parts.at(4).modelFile;
        };
        const std::function<std::string(const CoordinateSet&)> texture = [](const CoordinateSet& c) {
            return c.parts.at(4).colorTexture;
        };
        const std::function<std::string(const CoordinateSet&)> skin = [](const CoordinateSet& c) {
            return c.skinTexture;
        };
        rows.push_back({"outfit model", kMyCoordinateDatLimit,
                        [](const std::string& s) { return WriteMyCoordinateDat(Outfit(s, "red", "skin")); },
                        [model](const Bytes& b, std::string& why) { return OutfitBack(b, why, model); }, true});
        rows.push_back({"outfit texture", kMyCoordinateDatLimit,
                        [](const std::string& s) { return WriteMyCoordinateDat(Outfit("tops.mdl", s, "skin")); },
                        [texture](const Bytes& b, std::string& why) { return OutfitBack(b, why, texture); }, true});
        rows.push_back({"outfit skin", kMyCoordinateDatLimit,
                        [](const std::string& s) { return WriteMyCoordinateDat(Outfit("tops.mdl", "red", s)); },
                        [skin](const Bytes& b, std::string& why) { return OutfitBack(b, why, skin); }, true});
        rows.push_back({"place", kLocationDatLimit,
                        [](const std::string& s) {
                            return WriteLocationDat({{s, LocationRecord{}}, {"other", LocationRecord{}}});
                        },
                        [](const Bytes& b, std::string& why) {
                            return ReadBack<std::vector<LocationDatEntry>>(
                                b, why, ReadLocationDat, [](std::vector<LocationDatEntry>& entries) {
                                    std::map<std::string, int> places;
                                    for (const LocationDatEntry& e : entries) places[e.place] = 1;
                                    return KeyBesidesOther(places);
                                });
                        },
                        true});
        rows.push_back({"ending", kEndingDatLimit, [](const std::string& s) { return WriteEndingDat({s, "other"}); },
                        [](const Bytes& b, std::string& why) {
                            return ReadBack<std::set<std::string>>(b, why, ReadEndingDat, [](std::set<std::string>& s) {
                                std::map<std::string, int> names;
                                for (const std::string& name : s) names[name] = 1;
                                return KeyBesidesOther(names);
                            });
                        },
                        true});
        rows.push_back({"pose place", kMotionDatLimit,
                        [](const std::string& s) { return WriteMotionDat({{s, {{1, {{2, 1}}}}}, {"other", {{1, {{1, 0}}}}}}); },
                        [](const Bytes& b, std::string& why) {
                            return ReadBack<std::vector<MotionDatEntry>>(
                                b, why, ReadMotionDat, [](std::vector<MotionDatEntry>& entries) {
                                    std::map<std::string, int> places;
                                    for (const MotionDatEntry& e : entries) places[e.place] = 1;
                                    return KeyBesidesOther(places);
                                });
                        },
                        true});
        for (auto field : {&SaveIndexRecord::episodePicture, &SaveIndexRecord::savePointPicture,
                           &SaveIndexRecord::positionPicture}) {
            rows.push_back({"save index picture", kSaveIndexDatLimit,
                            [field](const std::string& s) { return WriteSaveIndexDat(2, Index(field, s)); },
                            [field](const Bytes& b, std::string& why) { return IndexBack(b, why, field); }, true});
        }
        const std::vector<std::function<std::string&(SaveDatRecord&)>> slotFields = {
            [](SaveDatRecord& r) -> std::string& { return r.backlog[0].text; },
            [](SaveDatRecord& r) -> std::string& { return r.backlog[0].voice; },
            [](SaveDatRecord& r) -> std::string& { return r.scriptName; },
            [](SaveDatRecord& r) -> std::string& { return r.values[0].name; },
            [](SaveDatRecord& r) -> std::string& { return r.values[0].stringValue; },
            [](SaveDatRecord& r) -> std::string& { return r.episodePicture; },
            [](SaveDatRecord& r) -> std::string& { return r.savePointPicture; },
            [](SaveDatRecord& r) -> std::string& { return r.positionPicture; },
        };
        for (const auto& field : slotFields) {
            rows.push_back({"slot text", kSaveDatLimit, [field](const std::string& s) { return WriteSaveDat(Slot(field, s)); },
                            [field](const Bytes& b, std::string& why) { return SlotBack(b, why, field); }, false});
        }
        for (auto field : {&CostumeDatRecord::category, &CostumeDatRecord::costume, &CostumeDatRecord::design,
                           &CostumeDatRecord::texturePath}) {
            rows.push_back({"costume name or texture", kCostumeDatLimit,
                            [field](const std::string& s) { return WriteCostumeDat({Costume(field, s), kOtherCostume}); },
                            [field](const Bytes& b, std::string& why) { return CostumeBack(b, why, field); }, true});
        }
        return rows;
    }();
    return texts;
}

// A text of `length` bytes that cannot be mistaken for anything else in a file.
std::string Text(std::size_t length) { return std::string(length, 'q'); }

// The bytes of a file holding Text(length) with that text one byte longer: its stored count and its bytes.
Bytes Lengthened(Bytes bytes, std::size_t length) {
    Bytes stored(4);
    for (int i = 0; i < 4; ++i) stored[i] = static_cast<std::uint8_t>(length >> (8 * i));
    const std::string text = Text(length);
    stored.insert(stored.end(), text.begin(), text.end());
    const auto at = std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end());
    EXPECT_NE(at, bytes.end());
    if (at == bytes.end()) return bytes;
    const std::size_t offset = static_cast<std::size_t>(at - bytes.begin());
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>((length + 1) >> (8 * i));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(offset + 4), 'q');
    return bytes;
}

TEST(FilesLimits, EveryStoredTextObeysItsReadersLimit) {
    EXPECT_EQ(BoundedTexts().size(), 25u) << "every text of every kept file has its row";
    for (const BoundedText& row : BoundedTexts()) {
        SCOPED_TRACE(std::string(row.limit.file) + ": " + row.field);
        const std::size_t longest = row.limit.LongestText();
        ASSERT_EQ(longest + 1, row.limit.stringBuffer);
        std::string why;

        // The longest text the file keeps goes there and back as it is.
        const Bytes atLimit = row.make(Text(longest));
        EXPECT_EQ(row.back(atLimit, why), Text(longest));
        EXPECT_EQ(why, "");

        // One byte more is cut by the writer, which says so; the file reads back whole.
        testing::internal::CaptureStderr();
        const Bytes pastLimit = row.make(Text(longest + 1));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(std::string(row.limit.file) + " keeps texts of up to " + std::to_string(longest)),
                  std::string::npos)
            << said;
        EXPECT_EQ(row.back(pastLimit, why), Text(longest));
        EXPECT_EQ(why, "");

        // A file holding one anyway: only its record is lost, or the whole file where it is one record.
        const std::optional<std::string> damaged = row.back(Lengthened(atLimit, longest), why);
        if (row.recordDropped) {
            EXPECT_EQ(damaged, std::string()) << "the other record is kept, the spoilt one passed over";
            EXPECT_NE(why.find("1 record passed over"), std::string::npos) << why;
        } else {
            EXPECT_FALSE(damaged.has_value());
        }
        EXPECT_NE(why.find(std::to_string(row.limit.stringBuffer) + "-byte buffer"), std::string::npos) << why;
    }
}

// A cut never splits a two-byte character: the text ends on the last whole one.
TEST(FilesLimits, ACutTextEndsOnAWholeCharacter) {
    std::string wide;
    while (wide.size() < kEndingDatLimit.stringBuffer) wide += "\x82\xa0";  // "あ" in Shift-JIS
    testing::internal::CaptureStderr();
    const Bytes bytes = WriteEndingDat({wide});
    testing::internal::GetCapturedStderr();
    std::set<std::string> names;
    std::string why;
    ASSERT_TRUE(ReadEndingDat(bytes, names, why)) << why;
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(*names.begin(), wide.substr(0, kEndingDatLimit.LongestText() - 1));
}

class FilesLimitsKept : public FilesFixture {};

// A file the game would not read back is never written: the old one stays.
TEST_F(FilesLimitsKept, AFileLargerThanAnyReaderTakesIsNotWritten) {
    Keepers k;
    k.state.AddClearEnding("end_a");
    ASSERT_EQ(k.state.WriteEndingFile(), 0);
    const Bytes before = ReadBytes("ending.dat");
    EXPECT_EQ(WriteRecordFile("ending.dat", -1, Bytes(kMaxRecordFileBytes + 1)), -1);
    EXPECT_EQ(ReadBytes("ending.dat"), before);
    EXPECT_FALSE(Exists("ending.dat.tmp"));
}

// The reader of the running game keeps the sound records of a damaged file and sets its bytes aside.
TEST_F(FilesLimitsKept, AnEndingTooLongForTheFileCostsOnlyItself) {
    static constexpr RecordLimit kUnbounded{"ending.dat", 1u << 20};
    RecordWriter w(kUnbounded);
    w.Count(3);
    w.String("end_a");
    w.String(Text(600));
    w.String("エンド_b");
    WriteBytes("ending.dat", w.Bytes());

    Keepers k;
    EXPECT_EQ(k.state.ReadEndingFile(), -2);
    EXPECT_EQ(k.state.IsClearEnding("end_a"), 1);
    EXPECT_EQ(k.state.IsClearEnding("エンド_b"), 1);
    EXPECT_EQ(k.state.GetClearEndingCount(), 2);
    EXPECT_EQ(ReadBytes("ending.dat.bad"), w.Bytes());
    // What is written next holds the two and reads back without complaint.
    ASSERT_EQ(k.state.WriteEndingFile(), 0);
    Keepers next;
    EXPECT_EQ(next.state.ReadEndingFile(), 0);
    EXPECT_EQ(next.state.GetClearEndingCount(), 2);
}

}  // namespace
}  // namespace Tavimora::Testing
