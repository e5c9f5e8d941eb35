/*
 * Fills CodeNames with three code-to-name maps, one Store::Map query each on customer, bankcode
 * and grpcode.
 */
#include "core/codenames.h"

#include "core/store.h"

namespace belnorfb {

CodeNames CodeNames::Read(Store& store) {
    CodeNames n;
    n.companies = store.Map(QStringLiteral("select company_code, company_name from customer"));
    n.banks = store.Map(QStringLiteral("select bank_code, bank_name from bankcode"));
    n.groups = store.Map(QStringLiteral("select grp_code, grp_name from grpcode"));
    return n;
}

} // namespace belnorfb
