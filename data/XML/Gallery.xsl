<?xml version="1.0" encoding="UTF-8"?>
<!-- extension=htm -->
<!-- A web page of the export: one card per image with its thumbnail, name, headline,
     caption and keywords. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"
              doctype-public="-//W3C//DTD HTML 4.01//EN"
              doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <xsl:template match="/IPTCtoXML">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title>
          <xsl:choose>
            <xsl:when test="Title"><xsl:value-of select="Title"/></xsl:when>
            <xsl:otherwise>Marbotane</xsl:otherwise>
          </xsl:choose>
        </title>
        <style type="text/css">
          body { font-family: sans-serif; background: #f4f4f4; color: #222; margin: 1em; }
          h1 { font-size: 1.4em; margin: 0 0 0.2em 0; }
          p.date { color: #666; margin: 0 0 1em 0; }
          div.card { display: inline-block; vertical-align: top; width: 240px; margin: 0 12px 12px 0;
                     padding: 8px; background: #fff; border: 1px solid #ccc; }
          div.thumb { height: 180px; text-align: center; }
          div.thumb img { max-width: 220px; max-height: 170px; }
          div.name { font-weight: bold; word-wrap: break-word; }
          div.headline { font-style: italic; margin-top: 4px; }
          div.caption { margin-top: 4px; white-space: pre-wrap; }
          div.keywords { margin-top: 4px; color: #0a4a8a; font-size: 0.9em; }
        </style>
      </head>
      <body>
        <h1>
          <xsl:choose>
            <xsl:when test="Title"><xsl:value-of select="Title"/></xsl:when>
            <xsl:otherwise>Marbotane</xsl:otherwise>
          </xsl:choose>
        </h1>
        <p class="date"><xsl:value-of select="@dategeneration"/> - <xsl:value-of select="count(File)"/> images</p>
        <xsl:apply-templates select="File"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="File">
    <div class="card">
      <div class="thumb">
        <xsl:if test="ThumbName">
          <img alt="{Name}">
            <xsl:attribute name="src">
              <xsl:call-template name="url-path">
                <xsl:with-param name="text" select="ThumbName"/>
              </xsl:call-template>
            </xsl:attribute>
          </img>
        </xsl:if>
      </div>
      <div class="name"><xsl:value-of select="Name"/></div>
      <xsl:if test="iptc/Headline">
        <div class="headline"><xsl:apply-templates select="iptc/Headline/node()"/></div>
      </xsl:if>
      <xsl:if test="iptc/Caption">
        <div class="caption"><xsl:apply-templates select="iptc/Caption/node()"/></div>
      </xsl:if>
      <xsl:if test="iptc/Keyword">
        <div class="keywords">
          <xsl:for-each select="iptc/Keyword">
            <xsl:if test="position() &gt; 1">; </xsl:if>
            <xsl:apply-templates select="node()"/>
          </xsl:for-each>
        </div>
      </xsl:if>
    </div>
  </xsl:template>

  <!-- The export writes the euro sign as an empty element. -->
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
