<?xml version="1.0" encoding="UTF-8"?>
<!-- extension=fo -->
<!-- A contact sheet of the export in XSL formatting objects, which fop.sh turns into
     Marbotane.pdf: A4 pages of three columns, each image with its thumbnail, name and caption. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:fo="http://www.w3.org/1999/XSL/Format">
  <xsl:output method="xml" encoding="UTF-8" indent="no"/>

  <xsl:template match="/IPTCtoXML">
    <fo:root>
      <fo:layout-master-set>
        <fo:simple-page-master master-name="sheet" page-width="210mm" page-height="297mm"
                               margin-top="12mm" margin-bottom="12mm" margin-left="12mm" margin-right="12mm">
          <fo:region-body margin-top="12mm" margin-bottom="8mm"/>
          <fo:region-before extent="10mm"/>
          <fo:region-after extent="6mm"/>
        </fo:simple-page-master>
      </fo:layout-master-set>
      <fo:page-sequence master-reference="sheet" font-family="sans-serif" font-size="7pt">
        <fo:static-content flow-name="xsl-region-before">
          <fo:block font-size="11pt" font-weight="bold">
            <xsl:choose>
              <xsl:when test="Title"><xsl:value-of select="Title"/></xsl:when>
              <xsl:otherwise>Marbotane</xsl:otherwise>
            </xsl:choose>
          </fo:block>
          <fo:block color="#666666"><xsl:value-of select="@dategeneration"/></fo:block>
        </fo:static-content>
        <fo:static-content flow-name="xsl-region-after">
          <fo:block text-align="center" color="#666666">- <fo:page-number/> -</fo:block>
        </fo:static-content>
        <fo:flow flow-name="xsl-region-body">
          <xsl:choose>
            <xsl:when test="File">
              <fo:table table-layout="fixed" width="100%">
                <fo:table-column column-width="62mm"/>
                <fo:table-column column-width="62mm"/>
                <fo:table-column column-width="62mm"/>
                <fo:table-body>
                  <xsl:for-each select="File[position() mod 3 = 1]">
                    <fo:table-row keep-together.within-page="always">
                      <xsl:apply-templates select=". | following-sibling::File[position() &lt; 3]"/>
                      <xsl:if test="not(following-sibling::File[2])">
                        <xsl:if test="not(following-sibling::File[1])"><fo:table-cell><fo:block/></fo:table-cell></xsl:if>
                        <fo:table-cell><fo:block/></fo:table-cell>
                      </xsl:if>
                    </fo:table-row>
                  </xsl:for-each>
                </fo:table-body>
              </fo:table>
            </xsl:when>
            <xsl:otherwise><fo:block>No image.</fo:block></xsl:otherwise>
          </xsl:choose>
        </fo:flow>
      </fo:page-sequence>
    </fo:root>
  </xsl:template>

  <xsl:template match="File">
    <fo:table-cell padding="2mm" border="0.3pt solid #bbbbbb">
      <fo:block text-align="center" space-after="1mm">
        <xsl:choose>
          <xsl:when test="ThumbName">
            <fo:external-graphic content-width="scale-down-to-fit" content-height="scale-down-to-fit"
                                 width="56mm" height="40mm" scaling="uniform">
              <xsl:attribute name="src">
                <xsl:text>url('file:</xsl:text>
                <xsl:call-template name="url-path">
                  <xsl:with-param name="text" select="ThumbName"/>
                </xsl:call-template>
                <xsl:text>')</xsl:text>
              </xsl:attribute>
            </fo:external-graphic>
          </xsl:when>
          <xsl:otherwise><fo:block color="#999999">-</fo:block></xsl:otherwise>
        </xsl:choose>
      </fo:block>
      <fo:block font-weight="bold" wrap-option="wrap"><xsl:value-of select="Name"/></fo:block>
      <xsl:if test="iptc/Caption">
        <fo:block><xsl:apply-templates select="iptc/Caption/node()"/></fo:block>
      </xsl:if>
    </fo:table-cell>
  </xsl:template>

  <xsl:template match="euro">&#8364;</xsl:template>
  <!-- A file path as a URL path: the characters that would end or change it escaped. -->
  <xsl:template name="url-path">
    <xsl:param name="text"/>
    <xsl:if test="$text">
      <xsl:variable name="c" select="substring($text, 1, 1)"/>
      <xsl:choose>
        <xsl:when test="$c = '%'">%25</xsl:when>
        <xsl:when test="$c = '#'">%23</xsl:when>
        <xsl:when test="$c = '?'">%3F</xsl:when>
        <xsl:when test="$c = &quot;'&quot;">%27</xsl:when>
        <xsl:otherwise><xsl:value-of select="$c"/></xsl:otherwise>
      </xsl:choose>
      <xsl:call-template name="url-path">
        <xsl:with-param name="text" select="substring($text, 2)"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
