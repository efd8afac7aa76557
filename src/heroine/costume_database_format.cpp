/*
 * Turns costume records into the bytes of "costume.dat" and back. Both functions walk the ten
 * fields in the same order, so a field added or moved in one must change in the other too.
 */
#include "heroine/costume_database_format.h"

namespace Tavimora {

namespace {

// Ten fields of four bytes each: the size of a record whose four texts are all empty.
constexpr std::size_t kRecordMinBytes = 40;  // four lengths, six flags

}  // namespace

RecordBytes WriteCostumeDat(const std::vector<CostumeDatRecord>& records) {
    RecordWriter w(kCostumeDatLimit);
    w.Count(records.size());
    for (const CostumeDatRecord& r : records) {
        w.String(r.category);
        w.String(r.costume);
        w.U32(r.costumeEnabled);
        w.U32(r.costumeSeen);
        w.String(r.design);
        w.U32(r.designEnabled);
        w.U32(r.designSeen);
        w.String(r.texturePath);
        w.U32(r.colorEnabled);
        w.U32(r.colorSeen);
    }
    return w.Bytes();
}

bool ReadCostumeDat(const RecordBytes& bytes, std::vector<CostumeDatRecord>& out, std::string& why) {
    RecordReader in(bytes, kCostumeDatLimit);
    // Gathered here and moved to the caller only once Result accepts the input, so a failure
    // partway leaves `out` as it was.
    std::vector<CostumeDatRecord> records;
    std::uint32_t n = 0;
    in.Count(n, kRecordMinBytes);
    for (std::uint32_t i = 0; i < n && !in.Failed(); ++i) {
        CostumeDatRecord r;
        in.String(r.category);
        in.String(r.costume);
        in.U32(r.costumeEnabled);
        in.U32(r.costumeSeen);
        in.String(r.design);
        in.U32(r.designEnabled);
        in.U32(r.designSeen);
        in.String(r.texturePath);
        in.U32(r.colorEnabled);
        in.U32(r.colorSeen);
        if (in.EndRecord()) records.push_back(std::move(r));
    }
    if (!in.Result(why)) return false;
    out = std::move(records);
    return true;
}

}  // namespace Tavimora
