// The 52 metadata column names in their index order, for the statement tests.
#pragma once

#include <QStringList>

inline QStringList TestFieldNames()
{
    // Splitting the one literal on single spaces gives one entry per name. A name's position is
    // its field index; for example, Keywords is at 6 and Caption at 30.
    return QStringLiteral(
               "ObjectName EditStatus Urgency Category SupplementalCategory FixtureIdentifier Keywords "
               "ReleaseDate ReleaseTime SpecialInstructions ReferenceService ReferenceDate ReferenceNumber "
               "CreatedDate CreatedTime OriginatingProgram ProgramVersion ObjectCycle Byline BylineTitle City "
               "ProvinceState CountryCode Country OriginalTransmissionReference Headline Credit Contact Source "
               "Copyright Caption LocalCaption CaptionWriter ImageType Customized XMPCopyrightStatus "
               "XMPWebStatement XMPUsageTerms CoreCiAdrExtadr CoreCiAdrCity CoreCiAdrRegion CoreCiAdrPcode "
               "CoreCiAdrCtry CoreCiTelWork CoreCiEmailWork CoreCiUrlWork CoreSubjectCode "
               "CoreIntellectualGenre CoreScene CoreLocation CoreCountryCode XMPCustomized")
        .split(u' ');
}
