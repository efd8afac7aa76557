#include "heroine/costume_database_format.h"

namespace Tavimora {

namespace {

constexpr std::size_t kRecordMinBytes = 40;  // four lengths, six flags

}  // namespace

RecordBytes WriteCostumeDat(const std::vector<CostumeDatRecord>& records) {
    RecordWriter w;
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
    RecordReader in(bytes);
    std::vector<CostumeDatRecord> records;
    std::uint32_t n = 0;
    in.Count(n, kRecordMinBytes);
    for (std::uint32_t i = 0; i < n && !in.Failed(); ++i) {
        CostumeDatRecord r;
        in.String(r.category, kCostumeStringBuffer);
        in.String(r.costume, kCostumeStringBuffer);
        in.U32(r.costumeEnabled);
        in.U32(r.costumeSeen);
        in.String(r.design, kCostumeStringBuffer);
        in.U32(r.designEnabled);
        in.U32(r.designSeen);
        in.String(r.texturePath, kCostumeStringBuffer);
        in.U32(r.colorEnabled);
        in.U32(r.colorSeen);
        records.push_back(std::move(r));
    }
    if (!in.Finish()) {
        why = in.Error();
        return false;
    }
    out = std::move(records);
    return true;
}

}  // namespace Tavimora
