/*
 * Checks CNetErrorRec's defaults, its exact stored bytes, round trips through Archive, refusal of
 * cut-short input and storage as a tagged object. Each stored record is a layer, then two groups
 * of object text, net number and position. Sample fills every field with negative and extreme
 * coordinates and a net number above 16 bits, so each field's full width shows in the bytes.
 */
#include "nets/NetErrorRec.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Archive.h"

namespace net_error_rec_test {

// Gives every field a value other than its default, so a field that is lost or swapped on storing
// or loading makes the comparison fail.
CNetErrorRec Sample(const std::string& a, const std::string& b) {
  CNetErrorRec r;
  r.layer = 16;
  r.objectA = a;
  r.netA = 3;
  r.posA = CPoint(-100, 200);
  r.objectB = b;
  r.netB = 70000;
  r.posB = CPoint(INT32_MAX, INT32_MIN);
  return r;
}

std::vector<uint8_t> Store(CNetErrorRec& r) {
  Archive ar = Archive::ForStoring();
  r.Serialize(ar);
  return ar.TakeBytes();
}

TEST(NetErrorRecTest, DefaultRecord) {
  const CNetErrorRec r;
  EXPECT_EQ(r.layer, 1);
  EXPECT_TRUE(r.objectA.empty());
  EXPECT_TRUE(r.objectB.empty());
  EXPECT_EQ(r.netA, 0);
  EXPECT_EQ(r.netB, 0);
  EXPECT_EQ(r.posA, CPoint(0, 0));
  EXPECT_EQ(r.posB, CPoint(0, 0));
}

TEST(NetErrorRecTest, StoredFieldByField) {
  CNetErrorRec r = Sample("Via", "Track");
  // Integers take four bytes, low byte first, and each text is a length byte followed by its
  // characters. So -100 is 9C FF FF FF, 200 is C8, net 70000 (0x11170) is 70 11 01 00, and
  // INT32_MAX and INT32_MIN end in 7F and 80.
  const std::vector<uint8_t> expected = {
      16, 0, 0, 0,                                      // layer
      3, 'V', 'i', 'a',                                 // object A
      3, 0, 0, 0,                                       // net A
      0x9C, 0xFF, 0xFF, 0xFF, 0xC8, 0, 0, 0,            // position A
      5, 'T', 'r', 'a', 'c', 'k',                       // object B
      0x70, 0x11, 0x01, 0,                              // net B
      0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80};  // position B
  EXPECT_EQ(Store(r), expected);
}

TEST(NetErrorRecTest, RoundTripWithTextsOfEveryLengthForm) {
  // Text lengths run from empty to 70000, with 254 and 255 at the top of what one length byte can
  // hold; every one must copy and round trip unchanged.
  for (size_t n : {size_t(0), size_t(254), size_t(255), size_t(70000)}) {
    SCOPED_TRACE(n);
    CNetErrorRec r = Sample(std::string(n, 'a'), std::string(n / 2, 'b'));
    const CNetErrorRec copy(r);
    EXPECT_EQ(copy, r);
    Archive in = Archive::ForLoading(Store(r));
    CNetErrorRec back;
    back.Serialize(in);
    // Loading must consume exactly the bytes that were stored, no more and no fewer.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back, r);
  }
}

TEST(NetErrorRecTest, TruncatedRecordIsRefusedAndChangesNothing) {
  CNetErrorRec r = Sample("Pad U1(3)", "Track");
  const std::vector<uint8_t> bytes = Store(r);
  // Every fifth prefix length from 0 is shorter than the record. Each must throw ArchiveError and
  // leave the target exactly as Sample("Keep", "Me") made it.
  for (size_t cut = 0; cut < bytes.size(); cut += 5) {
    CNetErrorRec target = Sample("Keep", "Me");
    Archive in = Archive::ForLoading(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_THROW(target.Serialize(in), ArchiveError) << cut;
    EXPECT_EQ(target, Sample("Keep", "Me"));
  }
}

TEST(NetErrorRecTest, StoredAsATaggedObject) {
  CNetErrorRec r = Sample("Via", "Via");
  Archive out = Archive::ForStoring();
  out.WriteObject(&r);
  Archive in = Archive::ForLoading(out.TakeBytes());
  // ReadNewObject creates the object from the tag, so the result is checked for its type before
  // its fields are compared.
  std::unique_ptr<ArchiveObject> obj = in.ReadNewObject(CNetErrorRec::GetClass());
  const auto* back = dynamic_cast<const CNetErrorRec*>(obj.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(*back, r);
  EXPECT_EQ(CNetErrorRec::GetClass().name, "CNetErrorRec");
  EXPECT_EQ(CNetErrorRec::GetClass().schema, 0);
}

}  // namespace net_error_rec_test
